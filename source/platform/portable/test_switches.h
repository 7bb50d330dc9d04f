// Switches for the test and benchmark programs only. Such a program sets
// them before the game starts (tests/switches/switches_from_environment.cpp
// reads them from its environment); the game players run never does, so
// it always plays with every switch at its default.
#pragma once

#include <cstdint>

namespace plat {

enum PacingWay : uint8_t {
    PACING_CHOSEN,    // the pacer's choice, by the display's reported rate
    PACING_VSYNC,     // vsync at any rate, the running check not dropping it
    PACING_DEADLINE,  // the deadline at any rate
};

enum SpriteWay : uint8_t {
    SPRITES_CHOSEN,  // the cheaper ways, the scaled picture kept where it may
    // The cheaper ways, every frame drawn straight onto the back buffer.
    SPRITES_DIRECT,
    // Every sprite whole, filtered and blended after a clear, every frame
    // straight onto the back buffer: what the cheaper ways must match.
    SPRITES_PLAIN,
    // The cheaper ways, the scaled picture kept wherever it may, whatever
    // it costs (to compare both ways).
    SPRITES_KEPT,
};

struct TestSwitches {
    // The start-up question answered No without a box, and the
    // CLOCK_MONOTONIC time of the first present written on standard error.
    bool bench = false;
    PacingWay pacing = PACING_CHOSEN;
    SpriteWay sprites = SPRITES_CHOSEN;
};

// Called by a test or benchmark program before the game starts.
void SetTestSwitches(const TestSwitches& switches);
// Called by the backends where a switch decides: the switches set, or the
// defaults.
const TestSwitches& CurrentTestSwitches();

}  // namespace plat
