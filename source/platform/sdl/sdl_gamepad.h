// Gamepads on SDL's game controller layer, beside the keyboard.
#pragma once

#include <cstdint>

namespace plat {

// Called by the event loop each time the queue is empty: takes in pads
// plugged in since, lets go of pads pulled out, and reads every pad. True
// once when a pad has held Back + Start long enough to quit.
bool PollGamepads();

// Called by the key query: true while a pad held the key at the last poll.
bool GamepadHoldsKey(int32_t key);

}  // namespace plat
