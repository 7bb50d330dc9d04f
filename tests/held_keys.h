// The game's keys by name, for tests that say which keys something holds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pinput.h"

// Every key `isDown(key)` reports as held, in the order below, space
// separated ("" for none).
template <typename IsDown>
std::string HeldKeyNames(IsDown isDown) {
    struct NamedKey {
        int32_t key;
        const char* name;
    };
    static constexpr NamedKey kKeys[] = {
        {plat::KEY_UP, "UP"},         {plat::KEY_DOWN, "DOWN"},
        {plat::KEY_LEFT, "LEFT"},     {plat::KEY_RIGHT, "RIGHT"},
        {plat::KEY_RETURN, "RETURN"}, {plat::KEY_SPACE, "SPACE"},
        {plat::KEY_K, "K"},           {plat::KEY_ESCAPE, "ESCAPE"},
        {plat::KEY_G, "G"},
    };
    std::string held;
    for (const NamedKey& k : kKeys) {
        if (!isDown(k.key)) continue;
        if (!held.empty()) held += ' ';
        held += k.name;
    }
    return held;
}
