// What the Windows sound device does between frames, and what its test
// programs reach past the game's view of it.
#pragma once

#include <dsound.h>

#include "platform/psound.h"

namespace winplat {

// Called between frames (a timer of the thread that made the device, run by
// its message loop; test programs call it themselves): a device without
// DirectSound plays its voices on the clock alone and is tried again now
// and then (plat::DeviceRetry); an open one is asked once a second whether
// it was lost, and if so let go of. Every sound is kept here, so whichever
// device opens next is given them all, each where it would stand by then.
void KeepSoundDevicesOpen();

// The DirectSound buffer that plays `buffer` now; null while there is no
// device or the device refused its format.
IDirectSoundBuffer8* LiveSoundBuffer(plat::SoundBuffer* buffer);
// Lets go of the device's DirectSound at once, as a loss found at the next
// look would: the tests' stand-in for a pulled device.
void DropSoundDevice(plat::SoundDevice* device);

}  // namespace winplat
