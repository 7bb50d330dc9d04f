// Linked into a test or benchmark program (never into the game players run),
// this reads the switches from the program's environment before its main
// starts, so that the game's own main serves the test game unchanged:
//   KELDORAIN_BENCH=1                  the benchmarks' start
//   KELDORAIN_PACING=vsync | deadline  the pacing mode at any rate
//   KELDORAIN_SPRITES=direct | plain | kept  how every frame is drawn
// Unset or empty, a switch keeps its default; an unknown value is named on
// standard error, so that a mistyped switch cannot quietly compare the
// game with itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/portable/test_switches.h"

namespace {

template <typename Way>
struct Named {
    const char* name;
    Way way;
};

// The way the variable names, or `fallback` when it names none.
template <typename Way, size_t COUNT>
Way Read(const char* variable, const Named<Way> (&ways)[COUNT],
         Way fallback) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') return fallback;
    for (const Named<Way>& named : ways) {
        if (std::strcmp(value, named.name) == 0) return named.way;
    }
    std::fprintf(stderr, "%s=%s is not a switch: left at its default\n",
                 variable, value);
    return fallback;
}

constexpr Named<bool> BENCH[] = {{"1", true}};
constexpr Named<plat::PacingWay> PACINGS[] = {
    {"vsync", plat::PACING_VSYNC}, {"deadline", plat::PACING_DEADLINE}};
constexpr Named<plat::SpriteWay> SPRITES[] = {
    {"direct", plat::SPRITES_DIRECT},
    {"plain", plat::SPRITES_PLAIN},
    {"kept", plat::SPRITES_KEPT}};

[[maybe_unused]] const bool gRead = [] {
    plat::TestSwitches switches;
    switches.bench = Read("KELDORAIN_BENCH", BENCH, false);
    switches.pacing = Read("KELDORAIN_PACING", PACINGS, plat::PACING_CHOSEN);
    switches.sprites =
        Read("KELDORAIN_SPRITES", SPRITES, plat::SPRITES_CHOSEN);
    plat::SetTestSwitches(switches);
    return true;
}();

}  // namespace
