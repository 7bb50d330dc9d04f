#include "gamemain.h"

#include <memory>

#include "cgameframe.h"
#include "colour.h"
#include "platform/pframe.h"
#include "platform/psystem.h"
#include "platform/pvideo.h"

namespace {

// Exit status when the machine gave us no device to draw with.
constexpr int EXIT_NO_DEVICE = 1;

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
