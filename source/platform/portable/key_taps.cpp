/*
 * Keeps one flag per key code, set by Press and cleared together by EndUpdate, so repeated presses
 * within one update count once.
 */
#include "platform/portable/key_taps.h"

#include "platform/pinput.h"

namespace plat {

void KeyTaps::Press(int32_t key) {
    // Code 0 and codes past the table are dropped.
    if (key > 0 && key < KEY_CODES) mbPressed[key] = true;
}

bool KeyTaps::IsPressed(int32_t key) const {
    return key > 0 && key < KEY_CODES && mbPressed[key];
}

void KeyTaps::EndUpdate() {
    for (bool& pressed : mbPressed) pressed = false;
}

KeyTaps& GameKeyTaps() {
    static KeyTaps taps;
    return taps;
}

void EndKeyUpdate() { GameKeyTaps().EndUpdate(); }

}  // namespace plat
