// Every pad SDL knows as a game controller, through its built-in mapping
// database (and any mappings given in SDL_GAMECONTROLLERCONFIG). Pads come
// and go while the game runs; each is looked for at every poll rather than
// by its events, so the event loop stays as it is.
#include "sdl_gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/portable/gamepad_keys.h"

namespace plat {
namespace {

struct ButtonBinding {
    SDL_GameControllerButton sdl;
    uint32_t pad;
};

// SDL names the buttons by place (A is south on every pad it maps).
constexpr ButtonBinding kButtonBindings[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, PAD_SOUTH},
    {SDL_CONTROLLER_BUTTON_B, PAD_EAST},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_Y, PAD_NORTH},
};

struct OpenPad {
    SDL_JoystickID id;
    SDL_GameController* controller;
};

std::vector<OpenPad> gPads;
std::vector<GamepadState> gStates;  // kept to spare an allocation a poll
GamepadKeys gKeys;
bool gControllersFailed = false;

// The controller subsystem starts with the first poll; SDL_Quit ends it and
// frees every pad with it.
bool ControllersRunning() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return true;
    gPads.clear();
    if (gControllersFailed) return false;
    gControllersFailed = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0;
    return !gControllersFailed;
}

void LetGoOfPulledPads() {
    auto pulled = [](const OpenPad& pad) {
        if (SDL_GameControllerGetAttached(pad.controller)) return false;
        SDL_GameControllerClose(pad.controller);
        return true;
    };
    gPads.erase(std::remove_if(gPads.begin(), gPads.end(), pulled),
                gPads.end());
}

void TakeInNewPads() {
    const int devices = SDL_NumJoysticks();
    for (int index = 0; index < devices; ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        auto known = [id](const OpenPad& pad) { return pad.id == id; };
        if (std::any_of(gPads.begin(), gPads.end(), known)) continue;
        if (!SDL_IsGameController(index)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        if (controller != nullptr) gPads.push_back({id, controller});
    }
}

GamepadState StateOf(SDL_GameController* controller) {
    GamepadState state;
    for (const ButtonBinding& binding : kButtonBindings) {
        if (SDL_GameControllerGetButton(controller, binding.sdl) != 0) {
            state.buttons |= binding.pad;
        }
    }
    // SDL's stick y grows downwards already.
    state.stickX =
        SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    state.stickY =
        SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    return state;
}

}  // namespace

bool PollGamepads() {
    gStates.clear();
    if (ControllersRunning()) {
        LetGoOfPulledPads();
        TakeInNewPads();
        for (const OpenPad& pad : gPads) {
            gStates.push_back(StateOf(pad.controller));
        }
    }
    // SDL's tick clock: the hold is a player's second, whatever the
    // updates do meanwhile.
    gKeys.Update(gStates.data(), gStates.size(),
                 static_cast<int64_t>(SDL_GetTicks64()));
    return gKeys.TakeQuit();
}

bool GamepadHoldsKey(int32_t key) { return gKeys.IsKeyDown(key); }

}  // namespace plat
