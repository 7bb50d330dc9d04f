/*
 * Answers the platform calls from one static State: the fake functions set it up beforehand, the
 * plat functions act on it and note in its Record what was asked of them, and Reset starts it
 * over. Window, graphics and device are single static objects of which only the address matters,
 * while sprites and textures are allocated and tracked as alive. A release that breaks the
 * teardown order aborts the test. Time moves only when a test sets the clock or DeviceWaitUntil
 * jumps to a deadline.
 */
#include "fake_platform.h"
#include "fake_records.h"
#include "fake_sound.h"
#include "gamemain.h"
#include "platform/portable/key_taps.h"
#include "platform/psystem.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>

namespace plat {

struct Window {};
struct Graphics {};
struct Device {};
struct Sprite {
    Matrix transform;
};

}  // namespace plat

namespace fake {

namespace {

struct State {
    std::map<int32_t, bool> keys;
    std::deque<plat::WindowMessage> messages;
    bool fullScreenAnswer = false;
    bool failWindow = false;
    bool failGraphics = false;
    int failDeviceAttempts = 0;
    bool failFullScreen = false;
    std::vector<std::string> failingTextures;
    int64_t clockNanos = 0;
    bool windowVisible = true;
    // Waits are counted from 1, so -1 matches none and no ESC comes.
    int escapeAfterWaits = -1;
    Record record;
    // What is alive, for the teardown order of pvideo.h.
    bool graphicsAlive = false;
    bool deviceAlive = false;
    int spritesAlive = 0;
    // Pointers are looked up here before they are followed, so a second release is caught without
    // touching freed memory.
    std::set<const plat::Texture*> texturesAlive;
};

State& S() {
    static State state;
    return state;
}

plat::Window gWindow;
plat::Graphics gGraphics;
plat::Device gDevice;

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The length is compared first: with a suffix longer than the text the subtraction below would
    // wrap round.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) ==
               0;
}

// A release out of the order pvideo.h promises every backend: on a real
// one it would free memory still in use, so the test ends here.
[[noreturn]] void OutOfOrder(const char* what) {
    std::fprintf(stderr, "teardown out of order: %s\n", what);
    std::abort();
}

// The smallest power of two not below n: 64 stays 64, 65 gives 128, and anything below 2 gives 1.
int32_t RoundUpToPowerOfTwo(int32_t n) {
    int32_t p = 1;
    while (p < n) p *= 2;
    return p;
}

}  // namespace

void Reset() {
    // Textures still loaded drop out of the live set here, so a pointer kept from before must not
    // be released afterwards: that would abort as a second release.
    S() = State{};
    ResetSound();
    // A new game: its first update looks at the keys afresh.
    plat::GameKeyTaps() = plat::KeyTaps{};
    ResetRecords();
}
void SetKey(int32_t key, bool down) { S().keys[key] = down; }
// Goes to the game's taps and not into the keys map, so KeyHeld stays false for a key that was
// only tapped.
void TapKey(int32_t key) { plat::GameKeyTaps().Press(key); }
bool KeyHeld(int32_t key) {
    // Looked up with find, so that asking about a key adds no entry for it.
    auto it = S().keys.find(key);
    return it != S().keys.end() && it->second;
}
void LookAtHeldKeys() { plat::GameKeyTaps().LookAtHeldKeys(KeyHeld); }
void ReleaseAllKeys() { S().keys.clear(); }
void PushMessage(const plat::WindowMessage& message) {
    S().messages.push_back(message);
}
void SetFullScreenAnswer(bool yes) { S().fullScreenAnswer = yes; }
void FailWindow() { S().failWindow = true; }
void FailGraphics() { S().failGraphics = true; }
void FailDeviceAttempts(int count) { S().failDeviceAttempts = count; }
void FailFullScreenDevices() { S().failFullScreen = true; }
void FailTexture(const std::string& suffix) {
    S().failingTextures.push_back(suffix);
}
void SetClock(uint32_t milliseconds) {
    // Widened before multiplying: 5000 ms are 5,000,000,000 ns, more than 32 bits hold.
    S().clockNanos = int64_t{milliseconds} * 1000000;
}
void SetClockNanos(int64_t nanos) { S().clockNanos = nanos; }
int64_t ClockNanos() { return S().clockNanos; }
void SetWindowVisible(bool visible) { S().windowVisible = visible; }
void PressEscapeAfterWaits(int waits) { S().escapeAfterWaits = waits; }
Record& Recorded() { return S().record; }
int LiveTextures() { return static_cast<int>(S().texturesAlive.size()); }

// Follows the texture pointers kept in the draws, so call it while the textures of the last frame
// are still loaded.
std::vector<DrawRecord> DrawsOf(const std::string& suffix) {
    std::vector<DrawRecord> draws;
    for (const DrawRecord& d : S().record.frameDraws)
        if (d.texture != nullptr && EndsWith(d.texture->path, suffix))
            draws.push_back(d);
    return draws;
}

}  // namespace fake

namespace plat {

using fake::S;

// ---- window and boxes ----
Window* CreateGameWindow(const char*, int32_t x, int32_t y, int32_t w,
                         int32_t h) {
    fake::Record& r = S().record;
    r.createdX = x;
    r.createdY = y;
    r.createdWidth = w;
    r.createdHeight = h;
    // The place asked for is noted above even when the window is made to fail.
    return S().failWindow ? nullptr : &fake::gWindow;
}
void ShowGameWindow(Window*) {}
bool AskYesNo(const char*, const char*) {
    S().record.fullScreenAsked = true;
    return S().fullScreenAnswer;
}
void ShowErrorBox(const char* caption, const char* text) {
    S().record.errorBoxes.push_back(std::string(caption) + "|" + text);
}
void HideCursor() { S().record.cursorHidden = true; }
void PlaceWindow(Window*, int32_t x, int32_t y, int32_t w, int32_t h) {
    fake::Record& r = S().record;
    r.windowPlaced = true;
    r.windowX = x;
    r.windowY = y;
    r.windowWidth = w;
    r.windowHeight = h;
}
bool WindowIsVisible(Window*) { return S().windowVisible; }

// ---- device ----
Graphics* CreateGraphics() {
    if (S().failGraphics) return nullptr;
    S().graphicsAlive = true;
    return &fake::gGraphics;
}
Device* CreateDevice(Graphics*, Window*, DeviceKind kind,
                     const DeviceParams& params) {
    // Noted before the outcome is decided, so the list's size is this attempt's own number. After
    // FailDeviceAttempts(2), attempts 1 and 2 return null and the third succeeds, unless it is
    // full screen and those are refused.
    S().record.deviceAttempts.push_back(kind);
    S().record.deviceAttemptsFullScreen.push_back(params.fullScreen);
    if (static_cast<int>(S().record.deviceAttempts.size()) <=
            S().failDeviceAttempts ||
        (params.fullScreen && S().failFullScreen))
        return nullptr;
    S().deviceAlive = true;
    return &fake::gDevice;
}
void SetDeviceStates(Device*) { S().record.deviceStatesSet = true; }
void ReleaseDevice(Device* d) {
    if (d == nullptr) return;
    if (!S().deviceAlive) fake::OutOfOrder("the device released twice");
    // Sprites and textures belong to the device, so each must be gone before it.
    if (S().spritesAlive > 0)
        fake::OutOfOrder("the device released before its sprite");
    if (!S().texturesAlive.empty())
        fake::OutOfOrder("the device released before its textures");
    S().deviceAlive = false;
    S().record.deviceReleased = true;
}
void ReleaseGraphics(Graphics* g) {
    if (g == nullptr) return;
    if (!S().graphicsAlive)
        fake::OutOfOrder("the graphics object released twice");
    // The device is checked by whether it is alive, so a start-up that never got one may still
    // release the graphics object.
    if (S().deviceAlive)
        fake::OutOfOrder("the graphics object released before its device");
    S().graphicsAlive = false;
    S().record.graphicsReleased = true;
}
void DeviceClear(Device*, uint32_t argb) {
    S().record.clears++;
    S().record.lastClearColour = argb;
}
void DeviceBeginScene(Device*) {}
void DeviceEndScene(Device*) {}
void DevicePresent(Device*) { S().record.framesPresented++; }
// The wait takes no time: the clock jumps to the deadline.
void DeviceWaitUntil(Device*, int64_t deadline) {
    S().record.waits++;
    // A deadline already past leaves the clock where it is; time never runs backwards here.
    if (deadline > S().clockNanos) S().clockNanos = deadline;
    // The count has just gone up, so PressEscapeAfterWaits(3) queues the key at the end of the
    // third wait, behind messages already waiting. Later waits do not match again.
    if (S().record.waits == S().escapeAfterWaits) {
        S().messages.push_back({MESSAGE_KEY_DOWN, KEY_ESCAPE, 0});
    }
}

// ---- sprite ----
Sprite* CreateSprite(Device* device) {
    if (device == nullptr) return nullptr;
    if (!S().deviceAlive)
        fake::OutOfOrder("a sprite made on a released device");
    S().spritesAlive++;
    return new Sprite{};
}
void ReleaseSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    S().spritesAlive--;
    S().record.spriteReleased = true;
    delete sprite;
}
void SpriteBegin(Sprite*) {
    S().record.spriteBegins++;
    // Cleared at the beginning and not in SpriteEnd, so a test can still look at the draws once
    // the frame is over.
    S().record.frameDraws.clear();
}
void SpriteSetTransform(Sprite* sprite, const Matrix& transform) {
    if (sprite) sprite->transform = transform;
}
void SpriteDraw(Sprite* sprite, Texture* texture, const Rect& source,
                const Vector3& centre, uint32_t argb) {
    if (sprite == nullptr || texture == nullptr) return;
    // The transform is copied as it stands now; setting another for the next draw leaves this
    // record alone.
    S().record.frameDraws.push_back(
        {texture, source, centre, argb, sprite->transform});
}
void SpriteEnd(Sprite*) { S().record.spriteEnds++; }

// ---- textures ----
Texture* LoadTexture(Device* device, const char* path, int32_t width,
                     int32_t height, uint32_t colourKey) {
    // A null device is let through; only a load on a device that is not alive ends the test.
    if (device != nullptr && !S().deviceAlive)
        fake::OutOfOrder("a texture loaded on a released device");
    // Noted before the failure check, so refused loads are listed too.
    S().record.textureLoads.push_back(path);
    for (const std::string& suffix : S().failingTextures)
        if (fake::EndsWith(path, suffix)) return nullptr;
    // No pictures are read: a file-sized texture is taken as 64 x 64.
    auto size = [](int32_t n) {
        return n == TEXTURE_SIZE_OF_FILE ? fake::RoundUpToPowerOfTwo(64) : n;
    };
    Texture* texture = new Texture{path, size(width), size(height), colourKey};
    S().texturesAlive.insert(texture);
    return texture;
}
void ExpectPictures(const char*) {}
void ReleaseTexture(Texture* texture) {
    if (texture == nullptr) {
        S().record.nullTextureReleases++;
        return;
    }
    // The path is read and the texture deleted only after this check has found it alive.
    if (S().texturesAlive.erase(texture) == 0)
        fake::OutOfOrder("a texture released twice");
    S().record.textureReleases[texture->path]++;
    delete texture;
}

// ---- keys and messages ----
bool IsKeyDown(int32_t key) { return GameKeyTaps().Sees(key, fake::KeyHeld); }
bool HandleWaitingMessage(WindowMessage* out) {
    if (S().messages.empty()) return false;
    *out = S().messages.front();
    // Taken off the queue before the window procedure runs, so a quit posted from inside it joins
    // a queue without this message.
    S().messages.pop_front();
    // A quit goes only to the caller, through out, and not to the window procedure.
    if (out->kind != MESSAGE_QUIT) WndProc(*out);
    return true;
}
void PostQuit(int32_t exitCode) {
    S().record.quitPosted++;
    WindowMessage quit{};
    quit.kind = MESSAGE_QUIT;
    quit.exitCode = exitCode;
    // Joins the end of the queue, so messages already waiting are handled first.
    S().messages.push_back(quit);
}

// ---- clock ----
uint32_t MilliClock() {
    // Part milliseconds are cut off, so 16,666,667 ns read as 16; the cast wraps round to 0 after
    // 2^32 ms.
    return static_cast<uint32_t>(S().clockNanos / 1000000);
}
int64_t MonotonicNanos() { return S().clockNanos; }

}  // namespace plat
