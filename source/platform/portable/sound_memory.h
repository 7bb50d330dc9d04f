// Sound buffers held in the backend's own memory, as the SDL and browser
// backends hold them: what the loader writes is kept as the file has it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/psound.h"

namespace plat {

// `count` bytes of silence in `format` (8-bit samples are unsigned), so that
// bytes the loader does not fill stay silent.
std::vector<uint8_t> SilentBytes(const WaveFormat& format, uint32_t count);

// SoundLock on such memory: one region, never lost; fails beyond its end.
SoundResult LockOwnBytes(std::vector<uint8_t>& bytes, uint32_t offset,
                         uint32_t count, void** region1, uint32_t* size1,
                         void** region2, uint32_t* size2);

}  // namespace plat
