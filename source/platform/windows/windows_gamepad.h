// Gamepads through XInput, beside the keyboard.
#pragma once

#include <cstdint>

#include "platform/portable/gamepad_keys.h"
#include "windows_backend.h"

#include <xinput.h>

namespace winplat {

// Called by the message loop each time the queue is empty: reads every
// pad while the game window is in front (none otherwise). True once when a
// pad has held Back + Start long enough to quit.
bool PollGamepads();

// Called by the key query: true while a pad held the key at the last poll.
bool GamepadHoldsKey(int32_t key);

// One pad as XInput reports it, in the shared form.
plat::GamepadState GamepadStateOf(const XINPUT_GAMEPAD& pad);

// The XInput library found at the first poll (L"" when the machine has
// none and the game runs on the keyboard alone).
const wchar_t* XInputLibrary();

}  // namespace winplat
