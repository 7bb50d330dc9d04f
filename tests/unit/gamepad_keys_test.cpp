// Pads as keys: the mapping table, the stick's dead zone, several pads at
// once and the long press of Back + Start that stands for ESC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_keys.h"
#include "platform/pinput.h"
#include "platform/portable/gamepad_keys.h"

namespace {

using plat::GamepadKeys;
using plat::GamepadState;

std::string HeldKeys(const GamepadKeys& keys) {
    return HeldKeyNames([&](int32_t key) { return keys.IsKeyDown(key); });
}

std::string HeldKeysOf(const std::vector<GamepadState>& pads) {
    GamepadKeys keys;
    keys.Update(pads.data(), pads.size(), 0);
    return HeldKeys(keys);
}

GamepadState Buttons(uint32_t buttons) { return {buttons, 0, 0}; }
GamepadState Stick(int32_t x, int32_t y) { return {0, x, y}; }

constexpr uint32_t ALL_BUTTONS =
    plat::PAD_DPAD_UP | plat::PAD_DPAD_DOWN | plat::PAD_DPAD_LEFT |
    plat::PAD_DPAD_RIGHT | plat::PAD_SOUTH | plat::PAD_EAST |
    plat::PAD_BACK | plat::PAD_START | plat::PAD_NORTH;
constexpr uint32_t COMBO = plat::PAD_BACK | plat::PAD_START;

}  // namespace

TEST(GamepadKeysTest, ButtonsAndStickGiveTheirKeys) {
    struct Case {
        const char* what;
        std::vector<GamepadState> pads;
        const char* held;
    };
    const int32_t edge = plat::PAD_STICK_DEAD_ZONE;
    const Case cases[] = {
        {"no pad", {}, ""},
        {"pad at rest", {Buttons(0)}, ""},
        {"D-pad up", {Buttons(plat::PAD_DPAD_UP)}, "UP"},
        {"D-pad down", {Buttons(plat::PAD_DPAD_DOWN)}, "DOWN"},
        {"D-pad left", {Buttons(plat::PAD_DPAD_LEFT)}, "LEFT"},
        {"D-pad right", {Buttons(plat::PAD_DPAD_RIGHT)}, "RIGHT"},
        {"A", {Buttons(plat::PAD_SOUTH)}, "RETURN"},
        {"Start", {Buttons(plat::PAD_START)}, "RETURN"},
        {"B", {Buttons(plat::PAD_EAST)}, "SPACE"},
        {"Back", {Buttons(plat::PAD_BACK)}, "K"},
        {"Y", {Buttons(plat::PAD_NORTH)}, "G"},
        // Back + Start is the quit gesture alone; A still means RETURN.
        {"Back + Start", {Buttons(COMBO)}, ""},
        {"Back + Start + A", {Buttons(COMBO | plat::PAD_SOUTH)}, "RETURN"},
        {"every button", {Buttons(ALL_BUTTONS)},
         "UP DOWN LEFT RIGHT RETURN SPACE G"},
        // The dead zone: a quarter of the travel counts for nothing.
        {"stick on the right edge", {Stick(edge, 0)}, ""},
        {"stick past the right edge", {Stick(edge + 1, 0)}, "RIGHT"},
        {"stick on the left edge", {Stick(-edge, 0)}, ""},
        {"stick past the left edge", {Stick(-edge - 1, 0)}, "LEFT"},
        {"stick on the upper edge", {Stick(0, -edge)}, ""},
        {"stick past the upper edge", {Stick(0, -edge - 1)}, "UP"},
        {"stick past the lower edge", {Stick(0, edge + 1)}, "DOWN"},
        {"stick fully left and down", {Stick(-32768, plat::PAD_AXIS_MAX)},
         "DOWN LEFT"},
        {"stick and D-pad the same way",
         {{plat::PAD_DPAD_LEFT, -plat::PAD_AXIS_MAX, 0}}, "LEFT"},
        // Any pad counts.
        {"two pads", {Buttons(plat::PAD_DPAD_LEFT), Buttons(plat::PAD_SOUTH)},
         "LEFT RETURN"},
        {"a resting pad beside a held one",
         {Buttons(0), Stick(0, -plat::PAD_AXIS_MAX), Buttons(0)}, "UP"},
        // Back on one pad and Start on another are two players, not the
        // quit gesture.
        {"Back and Start on two pads",
         {Buttons(plat::PAD_BACK), Buttons(plat::PAD_START)}, "RETURN K"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeldKeysOf(c.pads), c.held) << c.what;
    }
}

TEST(GamepadKeysTest, ReleasedPadsHoldNothing) {
    GamepadKeys keys;
    const GamepadState held = Buttons(ALL_BUTTONS);
    keys.Update(&held, 1, 0);
    ASSERT_NE(HeldKeys(keys), "");
    keys.Update(nullptr, 0, 16);  // the pad was pulled out
    EXPECT_EQ(HeldKeys(keys), "");
}

TEST(GamepadKeysTest, BackAndStartQuitAfterOneSecondOnce) {
    struct Poll {
        int64_t ms;
        std::vector<GamepadState> pads;
        bool quits;
    };
    const GamepadState combo = Buttons(COMBO);
    const GamepadState rest = Buttons(0);
    const std::vector<Poll> polls = {
        {0, {combo}, false},
        {999, {combo}, false},
        {1000, {combo}, true},
        // Once per press, however long it is held after.
        {1016, {combo}, false},
        {5000, {combo}, false},
        {5016, {rest}, false},
        // Let go a moment before the second: the count starts again.
        {6000, {combo}, false},
        {6999, {combo}, false},
        {7000, {Buttons(plat::PAD_BACK)}, false},
        {7016, {combo}, false},
        {8015, {combo}, false},
        // The clock counts, not the polls: one late poll is enough.
        {8016, {combo}, true},
        {8100, {rest}, false},
        // Several pads: the hold goes on while any pad holds the pair.
        {9000, {combo, rest}, false},
        {9500, {rest, combo}, false},
        {10000, {rest, combo}, true},
        {10100, {rest, rest}, false},
        // Split over two pads it never quits.
        {11000, {Buttons(plat::PAD_BACK), Buttons(plat::PAD_START)}, false},
        {13000, {Buttons(plat::PAD_BACK), Buttons(plat::PAD_START)}, false},
        // A pad pulled out mid-press ends the press.
        {14000, {combo}, false},
        {14500, {}, false},
        {15000, {combo}, false},
    };
    GamepadKeys keys;
    for (const Poll& poll : polls) {
        keys.Update(poll.pads.data(), poll.pads.size(), poll.ms);
        EXPECT_EQ(keys.TakeQuit(), poll.quits) << "at " << poll.ms << " ms";
        EXPECT_FALSE(keys.IsKeyDown(plat::KEY_ESCAPE));
    }
}

// A button that goes down is a press of its key: seen at one poll and up
// again at the next, as across a frame that ran no update, it still counts
// for the next update.
TEST(GamepadKeysTest, AButtonGoingDownIsAPressOfItsKey) {
    plat::KeyTaps taps;
    GamepadKeys keys(&taps);
    auto pressed = [&] {
        return HeldKeyNames([&](int32_t key) { return taps.IsPressed(key); });
    };
    const GamepadState down = Buttons(plat::PAD_SOUTH);
    const GamepadState up = Buttons(0);
    keys.Update(&down, 1, 0);
    keys.Update(&up, 1, 8);
    EXPECT_EQ(HeldKeys(keys), "");
    EXPECT_EQ(pressed(), "RETURN");

    // An update between each two polls: a press only where a button goes
    // down, none for the quit gesture.
    const struct {
        uint32_t buttons;
        const char* pressed;
    } polls[] = {
        {plat::PAD_SOUTH, "RETURN"},
        {plat::PAD_SOUTH, ""},
        {plat::PAD_SOUTH | plat::PAD_DPAD_RIGHT, "RIGHT"},
        {0, ""},
        {COMBO, ""},
        {0, ""},
        {plat::PAD_BACK, "K"},
    };
    int64_t ms = 16;
    for (const auto& poll : polls) {
        taps.EndUpdate();
        const GamepadState pad = Buttons(poll.buttons);
        keys.Update(&pad, 1, ms += 16);
        EXPECT_EQ(pressed(), poll.pressed) << "at " << ms << " ms";
    }
}
