// The fake sound device: buffers hold their bytes, play and stop are recorded
// (Recorded().soundCalls) and follow the device's play rules on a clock that
// only the test moves.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/psound.h"

namespace fake {

// Back to a fresh machine: a device, clock 0, every lock succeeding. Called
// by fake::Reset.
void ResetSound();
// The next SoundCreateDevice finds no device.
void FailSoundDevice();
// The next `count` locks report the buffer memory lost.
void LoseSoundLocks(int count);

// Moves the sound clock on: playing sounds advance at their own rate, and one
// that reaches its end stops and rewinds.
void AdvanceSoundClock(uint32_t microseconds);
// One update of a 60 Hz game.
constexpr uint32_t SOUND_MICROSECONDS_PER_UPDATE = 16667;

bool SoundPlaying(const plat::SoundBuffer* buffer);
// Bytes played from the start of the sound.
uint32_t SoundPosition(const plat::SoundBuffer* buffer);
const std::vector<uint8_t>& SoundBytes(const plat::SoundBuffer* buffer);
// The format block the buffer was made with, extra bytes included.
const std::vector<uint8_t>& SoundFormatBlock(const plat::SoundBuffer* buffer);
// Sound buffers (the primary aside) whose positional control is still on.
int SoundsPositioned();
// The format the game set on the primary buffer; all zero when none.
plat::WaveFormat SoundOutputFormat();
// Buffers not yet freed, the primary included, over all devices.
int LiveSoundBuffers();

}  // namespace fake
