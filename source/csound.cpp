#include "csound.h"

#include "contentroot.h"
#include "cwavreader.h"

namespace {

// In load order, paths under the content root. Each load fills one playback
// slot; the second footstep load takes over mpFootStep, so footStep.wav
// stays loaded and unheard.
struct SoundRow {
    plat::SoundBuffer* CSound::*buffer;
    const char* path;
};
const SoundRow kSoundTable[] = {
    {&CSound::mpTitle, "sound/title.wav"},
    {&CSound::mpFootStep, "sound/footStep.wav"},
    {&CSound::mpFootStep, "sound/footStep2.wav"},
    {&CSound::mpOpenDoor, "sound/openDoor.wav"},
    {&CSound::mpCloseDoor, "sound/closeDoor.wav"},
    {&CSound::mpDoanobu, "sound/doanobu.wav"},
};

// The device mixes to 44.1 kHz, 16-bit stereo.
const plat::WaveFormat kOutputFormat = {plat::WAVE_TAG_PCM, 2, 44100, 176400,
                                        4, 16, 0};

}  // namespace

void CSound::Init(plat::Window* window) {
    mpDSound = plat::SoundCreateDevice();
    plat::SoundSetCooperation(mpDSound, window);
    mpPrimary = plat::SoundCreatePrimary(mpDSound);
    plat::SoundSetOutputFormat(mpPrimary, kOutputFormat);
    plat::SoundInitComponents();
    for (const SoundRow& row : kSoundTable)
        LoadWave(&(this->*row.buffer), ContentPath(row.path).c_str());
}

void CSound::LoadWave(plat::SoundBuffer** buffer, const char* path) {
    CWavReader reader;
    if (reader.Open(path) >= 0)
        reader.FindData();
    if (reader.mpFormat == nullptr)
        ReportUnusedContent("sound", "played", path,
                            "its file holds no sound that can be read");
    const uint32_t length = reader.mData.size;
    *buffer = plat::SoundCreateBuffer(mpDSound, reader.mpFormat, length, path);

    void* region1 = nullptr;
    void* region2 = nullptr;
    uint32_t size1 = 0, size2 = 0;
    auto lock = [&] {
        return plat::SoundLock(*buffer, 0, length, &region1, &size1, &region2,
                               &size2);
    };
    plat::SoundResult locked = lock();
    if (locked == plat::SOUND_BUFFER_LOST) {
        plat::SoundRestore(*buffer);
        locked = lock();
    }
    if (locked == plat::SOUND_OK) {
        uint32_t done = 0;
        reader.Read(size1, static_cast<uint8_t*>(region1), &done);
        if (size2 != 0)
            reader.Read(size2, static_cast<uint8_t*>(region2), &done);
        plat::SoundUnlock(*buffer, region1, size1, region2, size2);
    }

    // The positional control is fetched only to switch it off.
    plat::Sound3DDisable(plat::SoundGet3D(*buffer));
    reader.Close();
}

void CSound::Release() {
    plat::SoundReleaseBuffer(mpPrimary);
    mpPrimary = nullptr;
    plat::SoundReleaseDevice(mpDSound);
    mpDSound = nullptr;
    // The sounds ended with the device.
    for (const SoundRow& row : kSoundTable) this->*row.buffer = nullptr;
}
