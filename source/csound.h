// The six sounds of the game, loaded whole at start-up and played directly.
#pragma once

#include "platform/psound.h"

class CSound {
public:
    // Start-up: the device, the output format, then the six sounds.
    void Init(plat::Window* window);
    // One WAV file into a new buffer; writes both slots.
    void LoadWave(plat::SoundBuffer** buffer, plat::Sound3D** control,
                  const char* path);
    // Teardown: the primary buffer, then the device.
    void Release();

    plat::SoundDevice* mpDSound = nullptr;
    plat::SoundBuffer* mpPrimary = nullptr;
    plat::SoundBuffer* mpTitle = nullptr;
    plat::Sound3D* mpTitle3D = nullptr;
    plat::SoundBuffer* mpFootStep = nullptr;
    plat::Sound3D* mpFootStep3D = nullptr;
    plat::Sound3D* mpFootStep2_3D = nullptr;
    plat::SoundBuffer* mpOpenDoor = nullptr;
    plat::Sound3D* mpOpenDoor3D = nullptr;
    plat::SoundBuffer* mpCloseDoor = nullptr;
    plat::Sound3D* mpCloseDoor3D = nullptr;
    plat::SoundBuffer* mpDoanobu = nullptr;
    plat::Sound3D* mpDoanobu3D = nullptr;
};
