// The Windows backend's pads, driven by hand: Wine offers XInput but no pad
// to plug in, so XInput's reports are made up here and go through the same
// table as the game's (with a second argument "table"). Also says which
// XInput library was found; the first argument names the one expected
// ("none": neither). Prints "ok ..." or "FAIL ..." lines; exit code 0 when
// every check held.
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "../held_keys.h"
#include "platform/pinput.h"
#include "windows_gamepad.h"
#include "wine_checks.h"

namespace {

std::string HeldKeys(const XINPUT_GAMEPAD& report) {
    const plat::GamepadState state = winplat::GamepadStateOf(report);
    plat::GamepadKeys keys;
    keys.Update(&state, 1, 0);
    return HeldKeyNames([&](int32_t key) { return keys.IsKeyDown(key); });
}

XINPUT_GAMEPAD Report(WORD buttons, SHORT x, SHORT y) {
    XINPUT_GAMEPAD report = {};
    report.wButtons = buttons;
    report.sThumbLX = x;
    report.sThumbLY = y;
    return report;
}

void CheckTable() {
    struct Case {
        const char* what;
        XINPUT_GAMEPAD report;
        const char* held;
    };
    const SHORT edge = plat::PAD_STICK_DEAD_ZONE;
    const Case cases[] = {
        {"nothing held", Report(0, 0, 0), ""},
        {"D-pad up", Report(XINPUT_GAMEPAD_DPAD_UP, 0, 0), "UP"},
        {"D-pad down", Report(XINPUT_GAMEPAD_DPAD_DOWN, 0, 0), "DOWN"},
        {"D-pad left", Report(XINPUT_GAMEPAD_DPAD_LEFT, 0, 0), "LEFT"},
        {"D-pad right", Report(XINPUT_GAMEPAD_DPAD_RIGHT, 0, 0), "RIGHT"},
        {"A", Report(XINPUT_GAMEPAD_A, 0, 0), "RETURN"},
        {"Start", Report(XINPUT_GAMEPAD_START, 0, 0), "RETURN"},
        {"B", Report(XINPUT_GAMEPAD_B, 0, 0), "SPACE"},
        {"Back", Report(XINPUT_GAMEPAD_BACK, 0, 0), "K"},
        {"Y", Report(XINPUT_GAMEPAD_Y, 0, 0), "G"},
        {"X, shoulders, stick clicks",
         Report(XINPUT_GAMEPAD_X |
                    XINPUT_GAMEPAD_LEFT_SHOULDER |
                    XINPUT_GAMEPAD_RIGHT_SHOULDER | XINPUT_GAMEPAD_LEFT_THUMB |
                    XINPUT_GAMEPAD_RIGHT_THUMB,
                0, 0),
         ""},
        {"stick right on the dead zone's edge", Report(0, edge, 0), ""},
        {"stick right past it", Report(0, edge + 1, 0), "RIGHT"},
        {"stick left past it", Report(0, -edge - 1, 0), "LEFT"},
        // XInput's y grows upwards, the game's downwards.
        {"stick up on the edge", Report(0, 0, edge), ""},
        {"stick up past it", Report(0, 0, edge + 1), "UP"},
        {"stick fully down", Report(0, 0, -32768), "DOWN"},
    };
    for (const Case& c : cases) {
        const std::string held = HeldKeys(c.report);
        Check(held == c.held, std::string(c.what) + " holds \"" + held + "\"");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[2], "table") == 0) CheckTable();

    const char* expected = argc > 1 ? argv[1] : "xinput1_4.dll";
    if (std::strcmp(expected, "none") == 0) expected = "";
    char found[64] = {};
    std::wcstombs(found, winplat::XInputLibrary(), sizeof found - 1);
    Check(std::strcmp(found, expected) == 0,
          std::string("XInput library found: \"") + found + "\"");

    // No game window, so nothing is in front: no pad counts and nothing
    // quits, with or without a library.
    bool quit = false;
    for (int poll = 0; poll < 3; ++poll) quit = quit || winplat::PollGamepads();
    Check(!quit && !winplat::GamepadHoldsKey(plat::KEY_RETURN),
          "without the game window in front the pads hold nothing");
    return gFailures == 0 ? 0 : 1;
}
