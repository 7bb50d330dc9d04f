// The WAV reader and the sound load on any bytes, into the fake device: a
// sound is never longer than the file, its format block is whole, nothing
// is left open or allocated.
#include "csound.h"
#include "fake_sound.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzz::MAX_INPUT_BYTES) return 0;
    fuzz::EnterScratchFolder();
    const char* path = "GameResource v1.2/sound/title.wav";
    fuzz::WriteInput(path, data, size);

    CSound sound;
    sound.mpDSound = plat::SoundCreateDevice();
    plat::SoundBuffer* buffer = nullptr;
    sound.LoadWave(&buffer, path);

    if (buffer != nullptr) {
        const auto& block = fake::SoundFormatBlock(buffer);
        FUZZ_CHECK(block.size() >= sizeof(plat::WaveFormat));
        const auto* format = reinterpret_cast<const plat::WaveFormat*>(block.data());
        FUZZ_CHECK(block.size() == sizeof(plat::WaveFormat) + format->extraSize);
        FUZZ_CHECK(block.size() <= size);
        FUZZ_CHECK(fake::SoundBytes(buffer).size() <= size);
    }
    FUZZ_CHECK(fake::SoundsPositioned() == 0);
    // The sound's buffers end with the device.
    plat::SoundReleaseDevice(sound.mpDSound);
    sound.mpDSound = nullptr;
    FUZZ_CHECK(fake::LiveSoundBuffers() == 0);
    return 0;
}
