// Pads on the SDL backend, played on SDL's virtual controllers: the keys
// they hold, pads plugged in and pulled out while the loop runs, and the
// long press that ends the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "held_keys.h"
#include "platform/pinput.h"
#include "platform/portable/gamepad_keys.h"

namespace {

class SdlGamepad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        Pump();  // the backend starts SDL's controllers on its first poll
        ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        // The game's first look at the keys, with none held: the buttons
        // pressed from here on are the player's.
        ASSERT_EQ(HeldKeys(), "");
    }
    void TearDown() override {
        for (SDL_Joystick* pad : mPads) SDL_JoystickClose(pad);
        SDL_Quit();
    }

    // Plugs in a virtual controller; the handle sets its buttons and axes.
    SDL_Joystick* PlugIn() {
        const int index = SDL_JoystickAttachVirtual(
            SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
            SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        EXPECT_TRUE(SDL_IsGameController(index));
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        EXPECT_NE(pad, nullptr) << SDL_GetError();
        mPads.push_back(pad);
        return pad;
    }

    // Unplugs the pad and lets go of the test's own handle to it.
    SDL_JoystickID PullOut(SDL_Joystick* pad) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) {
                EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0);
            }
        }
        SDL_JoystickClose(pad);
        mPads.erase(std::find(mPads.begin(), mPads.end(), pad));
        return id;
    }

    // One pass of the game's message loop up to the frame; the messages
    // the game's window procedure got, and the quit request if one came.
    // The last frame's update has run: what the key query says is what the
    // pads hold now and the buttons that went down since.
    std::vector<plat::WindowMessage> Pump() {
        plat::EndKeyUpdate();
        std::vector<plat::WindowMessage> messages;
        plat::WindowMessage message{};
        while (plat::HandleWaitingMessage(&message)) {
            messages.push_back(message);
            if (message.kind == plat::MESSAGE_QUIT) break;
        }
        return messages;
    }

    static bool AnyEscape(const std::vector<plat::WindowMessage>& messages) {
        for (const plat::WindowMessage& message : messages) {
            if (message.kind == plat::MESSAGE_KEY_DOWN &&
                message.key == plat::KEY_ESCAPE) {
                return true;
            }
        }
        return false;
    }

    // Every key the game's key query reports.
    static std::string HeldKeys() { return HeldKeyNames(plat::IsKeyDown); }

    std::vector<SDL_Joystick*> mPads;
};

}  // namespace

TEST_F(SdlGamepad, ButtonsAndLeftStickAreTheGamesKeys) {
    struct Case {
        int button;  // -1: none
        int axis;    // -1: none
        int value;
        const char* held;
    };
    const int edge = plat::PAD_STICK_DEAD_ZONE;
    const Case cases[] = {
        {-1, -1, 0, ""},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, "UP"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0, "DOWN"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, "LEFT"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, "RIGHT"},
        {SDL_CONTROLLER_BUTTON_A, -1, 0, "RETURN"},
        {SDL_CONTROLLER_BUTTON_START, -1, 0, "RETURN"},
        {SDL_CONTROLLER_BUTTON_B, -1, 0, "SPACE"},
        {SDL_CONTROLLER_BUTTON_BACK, -1, 0, "K"},
        {SDL_CONTROLLER_BUTTON_X, -1, 0, ""},
        {SDL_CONTROLLER_BUTTON_Y, -1, 0, "G"},
        {SDL_CONTROLLER_BUTTON_GUIDE, -1, 0, ""},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 0, ""},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, edge, ""},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, edge + 1, "RIGHT"},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, -edge - 1, "LEFT"},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, -edge, ""},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, -edge - 1, "UP"},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, 32767, "DOWN"},
        {-1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, ""},
        {-1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, ""},
    };
    SDL_Joystick* pad = PlugIn();
    for (const Case& c : cases) {
        if (c.button >= 0) SDL_JoystickSetVirtualButton(pad, c.button, 1);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(pad, c.axis, c.value);
        Pump();
        EXPECT_EQ(HeldKeys(), c.held)
            << "button " << c.button << ", axis " << c.axis << " at "
            << c.value;
        if (c.button >= 0) SDL_JoystickSetVirtualButton(pad, c.button, 0);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
    }
}

TEST_F(SdlGamepad, PadsPluggedInAndPulledOutWhileTheGameRuns) {
    SDL_Joystick* first = PlugIn();
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    Pump();
    EXPECT_EQ(HeldKeys(), "LEFT");

    // A second pad counts beside the first.
    SDL_Joystick* second = PlugIn();
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_B, 1);
    Pump();
    EXPECT_EQ(HeldKeys(), "LEFT SPACE");

    // Pulled out with its button held, a pad holds nothing any more, and
    // the game has let go of it.
    const SDL_JoystickID firstId = PullOut(first);
    Pump();
    EXPECT_EQ(HeldKeys(), "SPACE");
    EXPECT_EQ(SDL_GameControllerFromInstanceID(firstId), nullptr);
    PullOut(second);
    Pump();
    EXPECT_EQ(HeldKeys(), "");

    // And a pad plugged in again is taken in again.
    SDL_Joystick* again = PlugIn();
    SDL_JoystickSetVirtualButton(again, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    Pump();
    EXPECT_EQ(HeldKeys(), "DOWN");
}

TEST_F(SdlGamepad, BackAndStartHeldOneSecondEndTheGame) {
    SDL_Joystick* pad = PlugIn();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    EXPECT_FALSE(AnyEscape(Pump()));
    EXPECT_EQ(HeldKeys(), "");  // neither K nor RETURN while they quit
    SDL_Delay(500);
    EXPECT_FALSE(AnyEscape(Pump()));

    SDL_Delay(600);
    // The window procedure takes the pad's ESC as the key's: the quit
    // request follows it.
    const std::vector<plat::WindowMessage> messages = Pump();
    ASSERT_TRUE(AnyEscape(messages));
    EXPECT_EQ(messages.back().kind, plat::MESSAGE_QUIT);
}
