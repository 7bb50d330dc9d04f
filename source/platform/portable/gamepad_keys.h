// Gamepads as the game's keys: one mapping for every backend. A backend
// reads its pads into GamepadState, hands them over once per pass of the
// message loop, and ORs the answer into its own key query.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/portable/key_taps.h"

namespace plat {

// Buttons by their place on the pad (A is the south button on any layout).
enum GamepadButton : uint32_t {
    PAD_DPAD_UP = 1u << 0,
    PAD_DPAD_DOWN = 1u << 1,
    PAD_DPAD_LEFT = 1u << 2,
    PAD_DPAD_RIGHT = 1u << 3,
    PAD_SOUTH = 1u << 4,
    PAD_EAST = 1u << 5,
    PAD_BACK = 1u << 6,
    PAD_START = 1u << 7,
    PAD_NORTH = 1u << 8,
};

// Stick axes run from -32768 to 32767, x to the right, y downwards.
constexpr int32_t PAD_AXIS_MAX = 32767;
// The stick counts as an arrow only past a quarter of its travel, so a
// worn stick resting off-centre does not walk the player.
constexpr int32_t PAD_STICK_DEAD_ZONE = 8192;
// How long Back and Start must be held together on one pad to quit.
constexpr int64_t PAD_QUIT_HOLD_MS = 1000;

struct GamepadState {
    uint32_t buttons = 0;  // GamepadButton bits
    int32_t stickX = 0;    // left stick
    int32_t stickY = 0;
};

// The game keys held on any pad, and the long press that stands for ESC.
class GamepadKeys {
public:
    // A button that goes down is a press of its key in `taps`, so a button
    // let go before any update saw it still counts.
    explicit GamepadKeys(KeyTaps* taps = &GameKeyTaps()) : mpTaps(taps) {}

    // Called by the backend once per pass of its message loop with every
    // pad it has (none is fine) and the time on its own clock.
    void Update(const GamepadState* pads, size_t count, int64_t nowMs);
    // Called by the backend's key query: true while a pad holds the key.
    bool IsKeyDown(int32_t key) const;
    // Called by the backend after Update: true once when Back + Start have
    // been held for PAD_QUIT_HOLD_MS; again only after they were let go.
    bool TakeQuit();

private:
    KeyTaps* mpTaps;
    uint32_t mHeldButtons = 0;  // of every pad, the stick read as the D-pad
    bool mbComboHeld = false;
    int64_t mComboSinceMs = 0;
    bool mbQuitPending = false;
    bool mbQuitSpent = false;  // fired for the press that is still held
};

}  // namespace plat
