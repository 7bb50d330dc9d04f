// Pads through the page's Gamepad API. Only pads in the browser's standard
// layout are read: on any other the buttons' numbers mean nothing known.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/portable/gamepad_keys.h"
#include "web_backend.h"

namespace plat {
namespace {

struct ButtonBinding {
    int index;  // in the standard layout
    uint32_t pad;
};

constexpr ButtonBinding kButtonBindings[] = {
    {12, PAD_DPAD_UP},   {13, PAD_DPAD_DOWN}, {14, PAD_DPAD_LEFT},
    {15, PAD_DPAD_RIGHT}, {0, PAD_SOUTH},     {1, PAD_EAST},
    {8, PAD_BACK},       {9, PAD_START},     {3, PAD_NORTH},
};

// The standard layout's left stick, from -1 to 1, y downwards.
constexpr int AXIS_STICK_X = 0;
constexpr int AXIS_STICK_Y = 1;

std::vector<GamepadState> gStates;
GamepadKeys gKeys;
// Buttons that answered the question count for the game only once let go,
// or the A that said Yes would also start the tutorial.
uint32_t gHeldSinceQuestion = 0;

EM_JS(int, QuestionOpenInPage, (), { return Page.questionOpen() ? 1 : 0; });
EM_JS(void, AnswerInPage, (int yes), { Page.answerQuestion(yes !== 0); });

int32_t AxisValue(double axis) {
    const double clamped = std::clamp(axis, -1.0, 1.0);
    return static_cast<int32_t>(std::lround(clamped * PAD_AXIS_MAX));
}

// Every connected pad in the standard layout, as the browser saw it now.
void ReadPads() {
    gStates.clear();
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int slots = emscripten_get_num_gamepads();
    for (int slot = 0; slot < slots; ++slot) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(slot, &pad) !=
                EMSCRIPTEN_RESULT_SUCCESS ||
            !pad.connected || std::strcmp(pad.mapping, "standard") != 0) {
            continue;
        }
        GamepadState state;
        for (const ButtonBinding& binding : kButtonBindings) {
            if (binding.index < pad.numButtons &&
                pad.digitalButton[binding.index]) {
                state.buttons |= binding.pad;
            }
        }
        if (pad.numAxes > AXIS_STICK_Y) {
            state.stickX = AxisValue(pad.axis[AXIS_STICK_X]);
            state.stickY = AxisValue(pad.axis[AXIS_STICK_Y]);
        }
        gStates.push_back(state);
    }
}

uint32_t ButtonsOfAnyPad() {
    uint32_t buttons = 0;
    for (const GamepadState& state : gStates) buttons |= state.buttons;
    return buttons;
}

// While the question is up: A answers Yes, B No.
EM_BOOL OnQuestionFrame(double, void*) {
    if (!QuestionOpenInPage()) return EM_FALSE;
    ReadPads();
    const uint32_t buttons = ButtonsOfAnyPad();
    if ((buttons & (PAD_SOUTH | PAD_EAST)) == 0) return EM_TRUE;
    gHeldSinceQuestion = buttons;
    AnswerInPage((buttons & PAD_SOUTH) != 0);
    return EM_FALSE;
}

}  // namespace

void AnswerQuestionWithPads() {
    emscripten_request_animation_frame_loop(OnQuestionFrame, nullptr);
}

bool PollGamepads() {
    ReadPads();
    gHeldSinceQuestion &= ButtonsOfAnyPad();
    for (GamepadState& state : gStates) state.buttons &= ~gHeldSinceQuestion;
    gKeys.Update(gStates.data(), gStates.size(),
                 static_cast<int64_t>(emscripten_get_now()));
    return gKeys.TakeQuit();
}

bool GamepadHoldsKey(int32_t key) { return gKeys.IsKeyDown(key); }

}  // namespace plat
