// What the SDL sound device asks of the SDL backend's event loop.
#pragma once

namespace plat {

// Called between frames by the event loop: a device without a stream (it
// was lost, or never opened) plays its voices into nothing and is tried
// again on the default output now and then (plat::DeviceRetry); an open one
// is asked once a second whether it was lost. A frame waits on SDL only
// when it tries to open a stream.
void KeepSoundDevicesOpen();

}  // namespace plat
