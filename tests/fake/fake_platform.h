// The recording platform the tests link instead of a real one: it draws
// nothing, records every draw and sound call, and lets a test hold keys,
// queue window messages, fail chosen loads and set the clock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/pinput.h"
#include "platform/pmatrix.h"
#include "platform/psound.h"
#include "platform/pvideo.h"

namespace plat {

// A texture of the fake: what was asked for, nothing loaded.
struct Texture {
    std::string path;
    int32_t width;
    int32_t height;
    uint32_t colourKey;
};

}  // namespace plat

namespace fake {

struct DrawRecord {
    const plat::Texture* texture;
    plat::Rect source;
    plat::Vector3 centre;
    uint32_t colour;
    plat::Matrix transform;
};

enum SoundOp { SOUND_OP_PLAY, SOUND_OP_STOP };

struct SoundCall {
    SoundOp op;
    const plat::SoundBuffer* buffer;
};

// Back to a fresh machine: no keys, no messages, nothing recorded, every load
// succeeding.
void Reset();

// ---- keys and messages ----
void SetKey(int32_t key, bool down);
// The key goes down and up again before the next update, as the keyboard
// events of a quick tap arrive (the game's presses, as a backend reports
// them).
void TapKey(int32_t key);
// Whether SetKey holds the key.
bool KeyHeld(int32_t key);
// The game's first look at the keys held (its first update's, otherwise),
// at once: keys held from now on are the player's.
void LookAtHeldKeys();
void ReleaseAllKeys();
void PushMessage(const plat::WindowMessage& message);

// ---- start-up ----
void SetFullScreenAnswer(bool yes);
void FailWindow();
void FailGraphics();
// The first `count` device attempts fail.
void FailDeviceAttempts(int count);
// Every full-screen device attempt fails, as on a display that refuses it.
void FailFullScreenDevices();
// Every texture load whose path ends with `suffix` fails.
void FailTexture(const std::string& suffix);
// The one clock: MilliClock in milliseconds, MonotonicNanos in nanoseconds.
// Only the device's wait moves it on, straight to its deadline.
void SetClock(uint32_t milliseconds);
void SetClockNanos(int64_t nanos);
int64_t ClockNanos();
// False: the window is minimised or hidden.
void SetWindowVisible(bool visible);
// ESC goes down as the main loop's wait number `waits` ends.
void PressEscapeAfterWaits(int waits);

// ---- what the game did ----
struct Record {
    bool fullScreenAsked = false;
    bool cursorHidden = false;
    bool windowPlaced = false;
    int32_t windowX = 0, windowY = 0, windowWidth = 0, windowHeight = 0;
    // Where the window was made to lie from the start.
    int32_t createdX = 0, createdY = 0, createdWidth = 0, createdHeight = 0;
    std::vector<std::string> errorBoxes;  // "caption|text"
    std::vector<plat::DeviceKind> deviceAttempts;
    std::vector<bool> deviceAttemptsFullScreen;  // by attempt
    bool deviceStatesSet = false;
    int framesPresented = 0;
    int waits = 0;  // the main loop's waits between frames
    int clears = 0;
    uint32_t lastClearColour = 0;
    std::vector<std::string> textureLoads;  // paths, in order
    std::map<std::string, int> textureReleases;  // by path
    int nullTextureReleases = 0;
    std::vector<DrawRecord> frameDraws;  // since the last SpriteBegin
    int spriteBegins = 0, spriteEnds = 0;
    int quitPosted = 0;
    std::vector<SoundCall> soundCalls;
    bool spriteReleased = false, deviceReleased = false,
         graphicsReleased = false;
};
Record& Recorded();
// Textures loaded and not yet released.
int LiveTextures();

// Draws of the last frame made with textures whose path ends with `suffix`.
std::vector<DrawRecord> DrawsOf(const std::string& suffix);

}  // namespace fake
