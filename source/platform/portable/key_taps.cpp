/*
 * Keeps a count of waiting presses per key and a mask of keys held since before the first look.
 * Press raises the count, EndUpdate takes one off, and Sees joins it with the live state. The
 * first Sees after an EndUpdate refreshes the mask before it answers.
 */
#include "platform/portable/key_taps.h"

#include "platform/pinput.h"

namespace plat {

void KeyTaps::Press(int32_t key) {
    // Stops at 255, as a wrap to 0 would drop the whole burst.
    if (InRange(key) && mPresses[key] < UINT8_MAX) ++mPresses[key];
}

void KeyTaps::HeldFromBefore(int32_t key) {
    if (InRange(key)) mbHeldFromBefore[key] = true;
}

bool KeyTaps::IsPressed(int32_t key) const {
    return InRange(key) && !mbHeldFromBefore[key] && mPresses[key] > 0;
}

void KeyTaps::LookAtHeldKeys(HeldNow held) {
    mbLookedThisUpdate = true;
    for (int32_t key = 1; key < KEY_CODES; ++key) {
        if (!mbLookedOnce) {
            mbHeldFromBefore[key] = held(key);
        } else if (mbHeldFromBefore[key] && !held(key)) {
            mbHeldFromBefore[key] = false;
        }
    }
    mbLookedOnce = true;
}

bool KeyTaps::Sees(int32_t key, HeldNow held) {
    if (!InRange(key)) return false;
    if (!mbLookedThisUpdate) LookAtHeldKeys(held);
    // The mask outranks waiting presses, which EndUpdate still counts down meanwhile.
    if (mbHeldFromBefore[key]) return false;
    return mPresses[key] > 0 || held(key);
}

void KeyTaps::EndUpdate() {
    for (uint8_t& presses : mPresses)
        if (presses > 0) --presses;
    mbLookedThisUpdate = false;
}

KeyTaps& GameKeyTaps() {
    static KeyTaps taps;
    return taps;
}

void EndKeyUpdate() { GameKeyTaps().EndUpdate(); }

bool IsKeyPressed(int32_t key) { return GameKeyTaps().IsPressed(key); }

}  // namespace plat
