#include "gamemain.h"

#include <memory>

#include "cgameframe.h"
#include "colour.h"
#include "platform/pinput.h"
#include "platform/pvideo.h"

namespace {

// Exit status when the machine gave us no device to draw with.
constexpr int EXIT_NO_DEVICE = 1;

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
    auto frame = std::make_unique<CGameFrame>();
    frame->Construct();
    if (frame->mpDevice == nullptr) return EXIT_NO_DEVICE;
    frame->LoadTextures();
    return RunMainLoop(*frame);
}
