// Keys from the page's keyboard events, its touch controls and the pads, and
// the window messages they make.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <deque>

#include "gamemain.h"
#include "platform/pinput.h"
#include "platform/portable/key_taps.h"
#include "platform/portable/posted_quit.h"
#include "web_backend.h"

namespace plat {
namespace {

// The keys the game polls, by the key's name in the page (so 'K' follows the
// keyboard layout; "Enter" is either Enter key).
struct KeyBinding {
    int32_t key;
    const char* name;
};

constexpr KeyBinding kKeyBindings[] = {
    {KEY_RETURN, "Enter"},     {KEY_ESCAPE, "Escape"},
    {KEY_SPACE, " "},          {KEY_LEFT, "ArrowLeft"},
    {KEY_UP, "ArrowUp"},       {KEY_RIGHT, "ArrowRight"},
    {KEY_DOWN, "ArrowDown"},   {KEY_K, "k"},
    {KEY_K, "K"},              {KEY_G, "g"},
    {KEY_G, "G"},
};

// Game key codes fit in one byte.
constexpr int KEY_CODES = 256;

bool gHeld[KEY_SOURCE_COUNT][KEY_CODES];
// The keyboard keys seen going down or up since the game listened.
bool gSeen[KEY_CODES];

std::deque<WindowMessage> gMessages;
PostedQuit gQuit;

// Zero when the game has no code for the key.
int32_t GameKeyOf(const char* name) {
    for (const KeyBinding& binding : kKeyBindings) {
        if (std::strcmp(binding.name, name) == 0) return binding.key;
    }
    return 0;
}

bool InRange(int32_t key) { return key > 0 && key < KEY_CODES; }

// A key of a source went down (for the first time, not a repeat) or up.
void ChangeKey(KeySource source, int32_t key, bool down, bool repeat) {
    // The game listens only once the page's question is answered: a repeat
    // of a key never seen is the key that answered it, still held.
    if (source == KEY_SOURCE_KEYBOARD && InRange(key)) {
        if (down && repeat && !gSeen[key]) GameKeyTaps().HeldFromBefore(key);
        gSeen[key] = true;
    }
    if (down && !repeat) {
        GameKeyTaps().Press(key);
        gMessages.push_back(WindowMessage{MESSAGE_KEY_DOWN, key, 0});
    }
    SetKeyHeld(source, key, down);
}

// Returning true keeps the key from the page: arrows and space would
// scroll it, Enter would press whatever has the focus.
EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    const int32_t key = GameKeyOf(event->key);
    if (key == 0) return EM_FALSE;
    ChangeKey(KEY_SOURCE_KEYBOARD, key, eventType == EMSCRIPTEN_EVENT_KEYDOWN,
              event->repeat);
    return EM_TRUE;
}

// A key let go while another window has the focus never reaches the page.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    for (bool& held : gHeld[KEY_SOURCE_KEYBOARD]) held = false;
    return EM_FALSE;
}

}  // namespace

void SetKeyHeld(KeySource source, int32_t key, bool held) {
    if (InRange(key)) gHeld[source][key] = held;
}

void ListenToKeyboard() {
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(page, nullptr, EM_TRUE, OnKey);
    emscripten_set_blur_callback(page, nullptr, EM_TRUE, OnBlur);
}

bool IsKeyDown(int32_t key) {
    if (!InRange(key)) return false;
    return GameKeyTaps().Sees(key, [](int32_t held) {
        if (GamepadHoldsKey(held)) return true;
        for (const auto& source : gHeld) {
            if (source[held]) return true;
        }
        return false;
    });
}

bool HandleWaitingMessage(WindowMessage* out) {
    // The quit request ends the loop before anything else is looked at.
    if (gQuit.Take(out)) return true;
    if (gMessages.empty()) {
        // A pad's long press of Back + Start is the ESC key.
        if (!PollGamepads()) return false;
        gMessages.push_back(WindowMessage{MESSAGE_KEY_DOWN, KEY_ESCAPE, 0});
    }
    *out = gMessages.front();
    gMessages.pop_front();
    WndProc(*out);
    return true;
}

void PostQuit(int32_t exitCode) { gQuit.Post(exitCode); }

}  // namespace plat

// Called by the page's touch controls with the name a key has in the page's
// keyboard events, each time one of their keys is pressed or let go.
extern "C" EMSCRIPTEN_KEEPALIVE void KeldorainTouchKey(const char* name,
                                                       int held) {
    const int32_t key = plat::GameKeyOf(name);
    if (key != 0) plat::ChangeKey(plat::KEY_SOURCE_TOUCH, key, held != 0, false);
}
