// The one table from pad buttons to the game's keys.
#include "platform/portable/gamepad_keys.h"

#include "platform/pinput.h"

namespace plat {
namespace {

struct PadBinding {
    uint32_t button;
    int32_t key;
};

// ESC is left out on purpose: only the long press of Back + Start quits.
constexpr PadBinding kPadBindings[] = {
    {PAD_DPAD_UP, KEY_UP},       {PAD_DPAD_DOWN, KEY_DOWN},
    {PAD_DPAD_LEFT, KEY_LEFT},   {PAD_DPAD_RIGHT, KEY_RIGHT},
    {PAD_SOUTH, KEY_RETURN},     {PAD_START, KEY_RETURN},
    {PAD_EAST, KEY_SPACE},       {PAD_BACK, KEY_K},
    {PAD_NORTH, KEY_G},
};

constexpr uint32_t QUIT_COMBO = PAD_BACK | PAD_START;

// The stick past its dead zone presses the D-pad button it points at.
uint32_t StickAsDpad(const GamepadState& pad) {
    uint32_t buttons = 0;
    if (pad.stickX < -PAD_STICK_DEAD_ZONE) buttons |= PAD_DPAD_LEFT;
    if (pad.stickX > PAD_STICK_DEAD_ZONE) buttons |= PAD_DPAD_RIGHT;
    if (pad.stickY < -PAD_STICK_DEAD_ZONE) buttons |= PAD_DPAD_UP;
    if (pad.stickY > PAD_STICK_DEAD_ZONE) buttons |= PAD_DPAD_DOWN;
    return buttons;
}

}  // namespace

void GamepadKeys::Update(const GamepadState* pads, size_t count,
                         int64_t nowMs) {
    const uint32_t heldBefore = mHeldButtons;
    mHeldButtons = 0;
    bool comboHeld = false;
    for (size_t i = 0; i < count; ++i) {
        uint32_t buttons = pads[i].buttons | StickAsDpad(pads[i]);
        // Held together, Back and Start are the quit gesture and nothing
        // else: the player on the way out is not sent to the title first.
        if ((buttons & QUIT_COMBO) == QUIT_COMBO) {
            comboHeld = true;
            buttons &= ~QUIT_COMBO;
        }
        mHeldButtons |= buttons;
    }
    const uint32_t pressed = mHeldButtons & ~heldBefore;
    for (const PadBinding& binding : kPadBindings) {
        if ((pressed & binding.button) != 0) mpTaps->Press(binding.key);
    }

    if (!comboHeld) {
        mbComboHeld = false;
        mbQuitSpent = false;
        return;
    }
    if (!mbComboHeld) {
        mbComboHeld = true;
        mComboSinceMs = nowMs;
    }
    if (!mbQuitSpent && nowMs - mComboSinceMs >= PAD_QUIT_HOLD_MS) {
        mbQuitSpent = true;
        mbQuitPending = true;
    }
}

bool GamepadKeys::IsKeyDown(int32_t key) const {
    for (const PadBinding& binding : kPadBindings) {
        if (binding.key == key && (mHeldButtons & binding.button) != 0) {
            return true;
        }
    }
    return false;
}

bool GamepadKeys::TakeQuit() {
    const bool quit = mbQuitPending;
    mbQuitPending = false;
    return quit;
}

}  // namespace plat
