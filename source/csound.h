// The six sounds of the game, loaded whole at start-up and played directly.
#pragma once

#include "platform/psound.h"

class CSound {
public:
    // Start-up: the device, the output format, then the six sounds.
    void Init(plat::Window* window);
    // One WAV file into a new buffer, which plays unpositioned.
    void LoadWave(plat::SoundBuffer** buffer, const char* path);
    // Teardown: the primary buffer, then the device.
    void Release();

    plat::SoundDevice* mpDSound = nullptr;
    plat::SoundBuffer* mpPrimary = nullptr;
    plat::SoundBuffer* mpTitle = nullptr;
    plat::SoundBuffer* mpFootStep = nullptr;
    plat::SoundBuffer* mpOpenDoor = nullptr;
    plat::SoundBuffer* mpCloseDoor = nullptr;
    plat::SoundBuffer* mpDoanobu = nullptr;
};
