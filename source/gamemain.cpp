#include "gamemain.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cgameframe.h"
#include "colour.h"
#include "contentroot.h"
#include "platform/pinput.h"
#include "platform/pvideo.h"

namespace {

// Exit status when the machine gave us no device to draw with, or the
// content is nowhere to be found.
constexpr int EXIT_NO_DEVICE = 1;
constexpr int EXIT_NO_CONTENT = 1;

constexpr const char* ERROR_CAPTION = "ERROR";

// The ERROR box and one line on standard error, both listing the places.
void ReportContentMissing(const std::vector<std::string>& places) {
    std::string box = "The content folder was not found. Looked in:";
    std::string line = "KELDORAIN: the content folder was not found; looked in";
    for (size_t i = 0; i < places.size(); ++i) {
        const std::string shown = ShownPlace(places[i]);
        box += "\n" + shown;
        line += (i == 0 ? " \"" : ", \"") + shown + "\"";
    }
    // The line first: without a display the box cannot be shown.
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    plat::ShowErrorBox(ERROR_CAPTION, box.c_str());
}

}  // namespace

void RunFrame(CGameFrame& frame) {
    plat::DeviceClear(frame.mpDevice, COLOUR_OPAQUE_BLACK);
    frame.Update();
    plat::DeviceBeginScene(frame.mpDevice);
    frame.Draw();
    plat::DeviceEndScene(frame.mpDevice);
    plat::DevicePresent(frame.mpDevice);
}

int RunMainLoop(CGameFrame& frame) {
    for (;;) {
        plat::WindowMessage message{};
        if (plat::TakeWaitingMessage(&message)) {
            if (message.kind == plat::MESSAGE_QUIT) return message.exitCode;
            plat::DispatchWindowMessage(message);
            continue;
        }
        RunFrame(frame);
    }
}

int GameMain() {
    // Without its content the game would be a black, silent window.
    const std::vector<std::string> places = ContentPlacesHere();
    if (!FindContentRoot(places)) {
        ReportContentMissing(places);
        return EXIT_NO_CONTENT;
    }
    auto frame = std::make_unique<CGameFrame>();
    frame->Construct();
    if (frame->mpDevice == nullptr) return EXIT_NO_DEVICE;
    frame->LoadTextures();
    return RunMainLoop(*frame);
}
