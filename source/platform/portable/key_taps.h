// Presses too quick for the updates to see. Keys are read once an update,
// so a key pressed and let go between two updates would never be down at
// all: every backend reports its presses here, and a press counts as down
// for the next update to end, even when the key is up again by then. It
// counts for that one update only, however many updates a frame runs.
#pragma once

#include <cstdint>

namespace plat {

class KeyTaps {
public:
    // Called by a backend as one of the game's keys goes down (a key
    // repeating while held needs no call).
    void Press(int32_t key);
    // Called by the backend's IsKeyDown: the key went down since the last
    // update ended.
    bool IsPressed(int32_t key) const;
    // Called as every update ends (EndKeyUpdate): its presses have counted.
    void EndUpdate();

private:
    // Game key codes fit in one byte.
    static constexpr int32_t KEY_CODES = 256;
    bool mbPressed[KEY_CODES] = {};
};

// The presses of the running game, from every key source of the backend;
// EndKeyUpdate ends their update.
KeyTaps& GameKeyTaps();

}  // namespace plat
