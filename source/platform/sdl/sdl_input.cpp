// Keys from SDL's keyboard state and the pads, window messages from SDL's
// event queue.
#include "gamemain.h"
#include "platform/pinput.h"
#include "platform/portable/key_taps.h"
#include "platform/portable/posted_quit.h"
#include "sdl_audio.h"
#include "sdl_backend.h"
#include "sdl_gamepad.h"

namespace plat {
namespace {

// The keys the game polls, by what is printed on them (so 'K' follows the
// keyboard layout); RETURN counts for either Enter key.
struct KeyBinding {
    int32_t key;
    SDL_Keycode primary;
    SDL_Keycode alternative;
};

constexpr KeyBinding kKeyBindings[] = {
    {KEY_RETURN, SDLK_RETURN, SDLK_KP_ENTER},
    {KEY_ESCAPE, SDLK_ESCAPE, SDLK_ESCAPE},
    {KEY_SPACE, SDLK_SPACE, SDLK_SPACE},
    {KEY_LEFT, SDLK_LEFT, SDLK_LEFT},
    {KEY_UP, SDLK_UP, SDLK_UP},
    {KEY_RIGHT, SDLK_RIGHT, SDLK_RIGHT},
    {KEY_DOWN, SDLK_DOWN, SDLK_DOWN},
    {KEY_K, SDLK_k, SDLK_k},
    {KEY_G, SDLK_g, SDLK_g},
};

// Zero when the game has no code for the key.
int32_t GameKeyOf(SDL_Keycode sdlKey) {
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.primary == sdlKey || binding.alternative == sdlKey) {
            return binding.key;
        }
    }
    return 0;
}

PostedQuit gQuit;

WindowMessage MessageOf(const SDL_Event& event) {
    WindowMessage message{MESSAGE_OTHER, 0, 0};
    const bool closed =
        event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT &&
         event.window.event == SDL_WINDOWEVENT_CLOSE);
    if (closed) {
        message.kind = MESSAGE_DESTROY;
    } else if (event.type == SDL_KEYDOWN) {
        message.key = GameKeyOf(event.key.keysym.sym);
        if (message.key != 0) message.kind = MESSAGE_KEY_DOWN;
    }
    return message;
}

bool HeldNow(int32_t key) {
    if (GamepadHoldsKey(key)) return true;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.key != key) continue;
        return state[SDL_GetScancodeFromKey(binding.primary)] != 0 ||
               state[SDL_GetScancodeFromKey(binding.alternative)] != 0;
    }
    return false;
}

}  // namespace

bool IsKeyDown(int32_t key) { return GameKeyTaps().Sees(key, HeldNow); }

bool HandleWaitingMessage(WindowMessage* out) {
    // The quit request ends the loop before anything else is looked at.
    if (gQuit.Take(out)) return true;
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) {
        // Between frames: a lost sound stream is opened again.
        KeepSoundDevicesOpen();
        // A pad's long press of Back + Start is the ESC key.
        if (!PollGamepads()) return false;
        *out = WindowMessage{MESSAGE_KEY_DOWN, KEY_ESCAPE, 0};
        WndProc(*out);
        return true;
    }
    // A new display or a lost graphics device takes every texture with it;
    // the picture must come back, not stay black until a restart.
    if (event.type == SDL_RENDER_DEVICE_RESET) ReloadTexturesAfterReset();
    if (event.type == SDL_RENDER_DEVICE_RESET ||
        event.type == SDL_RENDER_TARGETS_RESET) {
        CountRenderReset();
    }
    *out = MessageOf(event);
    // The keyboard state shows only where a key is now: a key let go again
    // before the next update still counts for it.
    if (out->kind == MESSAGE_KEY_DOWN && event.key.repeat == 0) {
        GameKeyTaps().Press(out->key);
    }
    WndProc(*out);
    return true;
}

void PostQuit(int32_t exitCode) { gQuit.Post(exitCode); }

}  // namespace plat
