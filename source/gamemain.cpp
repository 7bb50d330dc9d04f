#include "gamemain.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cgameframe.h"
#include "colour.h"
#include "contentroot.h"
#include "platform/pframe.h"
#include "platform/psystem.h"
#include "platform/pvideo.h"

namespace {

// Exit status when the machine gave us no device to draw with, or the
// content is nowhere to be found.
constexpr int EXIT_NO_DEVICE = 1;
constexpr int EXIT_NO_CONTENT = 1;

// The ERROR box and one line on standard error, both listing the places.
void ReportContentMissing(const std::vector<std::string>& places) {
    std::string box = "The content folder was not found. Looked in:";
    std::string line = "keldorain: the content folder was not found; looked in";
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

// Everything that lives from GameStart to GameEnd.
struct Running {
    std::unique_ptr<CGameFrame> frame;
    plat::FrameSteps steps;
    int exitCode = EXIT_NO_DEVICE;
};

std::unique_ptr<Running> gRunning;

}  // namespace

bool GameStart() {
    gRunning = std::make_unique<Running>();
    // Without its content the game would be a black, silent window.
    const std::vector<std::string> places = ContentPlacesHere();
    if (!FindContentRoot(places)) {
        ReportContentMissing(places);
        gRunning->exitCode = EXIT_NO_CONTENT;
        return false;
    }
    // Every picture of the texture table lies there: they can be decoding
    // while the window is made and the start-up question waits.
    plat::ExpectPictures(ContentPath("texture").c_str());
    gRunning->frame = std::make_unique<CGameFrame>();
    CGameFrame& frame = *gRunning->frame;
    frame.Construct();
    if (frame.mpDevice == nullptr) return false;
    frame.LoadTextures();
    gRunning->exitCode = 0;
    return true;
}

bool GameFrame(int64_t now) {
    // Every waiting message is handled before the frame; the quit request
    // ends the game before any further update.
    plat::WindowMessage message{};
    while (plat::HandleWaitingMessage(&message)) {
        if (message.kind == plat::MESSAGE_QUIT) {
            gRunning->exitCode = message.exitCode;
            return false;
        }
    }
    CGameFrame& frame = *gRunning->frame;
    for (int32_t n = gRunning->steps.Advance(now); n > 0; --n) frame.Update();
    // Nobody sees a minimised or hidden window: the game goes on, unseen.
    if (plat::WindowIsVisible(frame.mpHwnd)) DrawFrame(frame);
    return true;
}

int GameEnd() {
    const int exitCode =
        gRunning != nullptr ? gRunning->exitCode : EXIT_NO_DEVICE;
    gRunning.reset();
    return exitCode;
}

int GameMain() {
    if (GameStart()) {
        while (GameFrame(plat::MonotonicNanos())) {
            plat::DeviceWaitUntil(gRunning->frame->mpDevice,
                                  gRunning->steps.NextDue());
        }
    }
    return GameEnd();
}

CGameFrame* RunningGame() {
    return gRunning != nullptr ? gRunning->frame.get() : nullptr;
}

void DrawFrame(CGameFrame& frame) {
    plat::DeviceClear(frame.mpDevice, COLOUR_OPAQUE_BLACK);
    plat::DeviceBeginScene(frame.mpDevice);
    frame.Draw();
    plat::DeviceEndScene(frame.mpDevice);
    plat::DevicePresent(frame.mpDevice);
}

void RunFrame(CGameFrame& frame) {
    frame.Update();
    DrawFrame(frame);
}
