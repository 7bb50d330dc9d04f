// How the SDL sound device turns a WAV file's samples into its own format.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/psound.h"

namespace plat {

// The device mixes 44.1 kHz, 16-bit, stereo.
constexpr int DEVICE_RATE = 44100;
constexpr int DEVICE_CHANNELS = 2;

// PCM of 8, 16, 24 or 32 bits, float of 32 or 64 bits, either plain or as
// WAVE_FORMAT_EXTENSIBLE, 1 to 8 channels, any rate; block align must match.
// `format` is followed in memory by its extra bytes.
bool CanConvertToDevice(const WaveFormat& format);

// The whole frames of `bytes` as device samples, left and right interleaved;
// false when the format cannot be played or would not fit in memory.
bool ConvertToDevice(const WaveFormat& format, const uint8_t* bytes,
                     uint32_t count, std::vector<int16_t>* samples);

}  // namespace plat
