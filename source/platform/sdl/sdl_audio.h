// What the SDL sound device asks of the SDL backend's event loop.
#pragma once

namespace plat {

// Called between frames by the event loop: a device whose stream was lost
// (its server restarted, its hardware went away) is opened again on the
// default output, at most one look or attempt a second, so a frame waits on
// SDL only when a stream is opened.
void KeepSoundDevicesOpen();

}  // namespace plat
