// The sound device as the game logic sees it: one static buffer per sound,
// played and stopped directly. Every call is harmless with null handles, so
// a machine without sound runs the game silently.
#pragma once

#include <cstdint>

namespace plat {

struct Window;
struct SoundDevice;  // the output device
struct SoundBuffer;  // one sound held whole in memory, one voice
struct Sound3D;      // the positional control of a buffer

constexpr uint16_t WAVE_TAG_PCM = 1;

// The format block of a WAV file's "fmt " chunk, 18 bytes as stored, followed
// in memory by extraSize further bytes.
#pragma pack(push, 1)
struct WaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 18, "format block is 18 bytes");

enum SoundResult {
    SOUND_OK = 0,
    SOUND_BUFFER_LOST = 1,  // the memory went away; restore and try again
    SOUND_FAILED = -1,
};

// ---- start-up, in this order (called once by CSound::Init) ----

// The default output device; null when there is none, or (SDL) one that
// plays nothing until its output can be opened.
SoundDevice* SoundCreateDevice();
// Lets the game set the output format and keeps sounds playing without focus.
void SoundSetCooperation(SoundDevice* device, Window* window);
// The device's mixing buffer, used only to fix the output format.
SoundBuffer* SoundCreatePrimary(SoundDevice* device);
void SoundSetOutputFormat(SoundBuffer* primary, const WaveFormat& format);
// Once, before the sound buffers are made; never undone.
void SoundInitComponents();

// ---- one sound (called by CSound::LoadWave) ----

// A static buffer of `bytes` bytes in `format` (extra bytes included behind
// it), silent until filled; 0 bytes make a sound that ends as it starts. Null
// when the device refuses it (no device, no format, a format it cannot play).
// `name` (the file's path) is what a backend calls the sound when it says why
// it refused it.
SoundBuffer* SoundCreateBuffer(SoundDevice* device, const WaveFormat* format,
                               uint32_t bytes, const char* name);
// Writable memory covering [offset, offset + bytes): up to two regions.
SoundResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes,
                      void** region1, uint32_t* size1, void** region2,
                      uint32_t* size2);
void SoundRestore(SoundBuffer* buffer);
void SoundUnlock(SoundBuffer* buffer, void* region1, uint32_t size1,
                 void* region2, uint32_t size2);
// The positional control, handed straight to Sound3DDisable.
Sound3D* SoundGet3D(SoundBuffer* buffer);
// The sound plays plain and unpositioned; the control is let go and not
// used again.
void Sound3DDisable(Sound3D* control);

// ---- play rules the game relies on (called at most a few times an update) --
// 1. Play on a stopped sound starts it from its position and plays it once.
// 2. Play on a playing sound changes nothing.
// 3. A sound that played to its end is stopped and rewound.
// 4. Stop halts a sound and keeps its position.
// 5. Buffers play independently and at once; a sound never overlaps itself.
// 6. Volume, pan and frequency stay the device's defaults.
void SoundPlay(SoundBuffer* buffer);
void SoundStop(SoundBuffer* buffer);

// ---- teardown ----
void SoundReleaseBuffer(SoundBuffer* buffer);
// Frees the device and every buffer still made on it.
void SoundReleaseDevice(SoundDevice* device);

}  // namespace plat
