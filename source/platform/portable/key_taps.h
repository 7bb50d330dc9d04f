// Presses too quick for the updates to see. Keys are read once an update,
// so a key pressed and let go between two updates would never be down at
// all: every backend reports its presses here, and a press counts as down
// for the next update to end, even when the key is up again by then. It
// counts for that one update only, however many updates a frame runs; the
// presses of a burst quicker than the updates count each for an update of
// its own, one after the other.
//
// Keys held from before the game: a key already down when the first update
// looks (the RETURN that answered the start-up question, still held) is
// not the player's word to the first scene, and counts only once it has
// been let go.
#pragma once

#include <cstdint>

namespace plat {

class KeyTaps {
public:
    // Whether a backend's key sources hold the key now.
    using HeldNow = bool (*)(int32_t key);

    // Called by a backend as one of the game's keys goes down (a key
    // repeating while held needs no call).
    void Press(int32_t key);
    // Called by a backend that learns of a key held it never saw go down
    // (a repeat is the first it hears of it): the key was down before the
    // game looked, and counts once it has been let go.
    void HeldFromBefore(int32_t key);
    // Called by the backend's IsKeyDown: a press of the key counts for this
    // update.
    bool IsPressed(int32_t key) const;
    // Called by the backend's IsKeyDown with its sources: whether the game
    // sees the key down (held now or pressed), keys held from before left
    // out until they are up.
    bool Sees(int32_t key, HeldNow held);
    // Called as every update ends (EndKeyUpdate): one press of each key has
    // counted.
    void EndUpdate();
    // Called by Sees at its first question of each update; by a test's
    // harness at once, for a game that runs its first update later.
    void LookAtHeldKeys(HeldNow held);

private:
    // Game key codes fit in one byte.
    static constexpr int32_t KEY_CODES = 256;
    static bool InRange(int32_t key) { return key > 0 && key < KEY_CODES; }

    // Presses not yet counted, by key.
    uint8_t mPresses[KEY_CODES] = {};
    bool mbHeldFromBefore[KEY_CODES] = {};
    // The first look marks what is held already; every later update's first
    // look lets go of the keys found up.
    bool mbLookedOnce = false;
    bool mbLookedThisUpdate = false;
};

// The presses of the running game, from every key source of the backend;
// EndKeyUpdate ends their update.
KeyTaps& GameKeyTaps();

}  // namespace plat
