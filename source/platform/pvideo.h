// Window, drawing device, sprite batch and textures as the game logic sees them.
// Every handle is opaque; a null handle is always harmless to pass back in.
#pragma once

#include <cstdint>

#include "pmatrix.h"

namespace plat {

struct Window;    // the one game window
struct Graphics;  // the drawing system, before a device exists
struct Device;    // the drawing device for the window
struct Sprite;    // the one sprite batch everything is drawn through
struct Texture;   // a picture loaded from a file

// Texel rectangle: left and top inclusive, right and bottom exclusive.
struct Rect {
    int32_t left, top, right, bottom;
};

// ---- window and boxes (called once by the frame's construction) ----

// Creates the game window, hidden, with className as its title, already
// where PlaceWindow would put it with the same place and size, so that the
// answer to the start-up question moves nothing; null when it cannot.
Window* CreateGameWindow(const char* className, int32_t x, int32_t y,
                         int32_t width, int32_t height);
// Shows the window and gives it the keyboard focus.
void ShowGameWindow(Window* window);
// The start-up question; UTF-8 texts. Returns true for Yes, false for No,
// answered with the keys of the system's own box (SDL: Return and Escape;
// Windows: Y or Return, and N) or the mouse.
bool AskYesNo(const char* caption, const char* text);
// A modal error box with one button; UTF-8 texts.
void ShowErrorBox(const char* caption, const char* text);
// Hides the mouse cursor over the game (full screen).
void HideCursor();
// Places a windowed game: outer top-left corner at (x, y), client area
// clientWidth x clientHeight, moved and shrunk as far as it must be to lie
// wholly in the screen's usable area (portable/window_fit.h).
void PlaceWindow(Window* window, int32_t x, int32_t y, int32_t clientWidth,
                 int32_t clientHeight);

// ---- device (called once by the frame's construction) ----

// How hard a device attempt leans on the machine, tried in this order.
enum DeviceKind {
    DEVICE_HARDWARE = 0,        // hardware drawing, hardware vertex work
    DEVICE_HARDWARE_SOFT_VERTEX,  // hardware drawing, vertex work on the CPU
    DEVICE_REFERENCE,           // everything on the CPU
};

struct DeviceParams {
    int32_t width;    // back buffer, pixels
    int32_t height;
    bool fullScreen;  // the answer to the start-up question
};

// The drawing system; null when there is none at all.
Graphics* CreateGraphics();
// One device attempt for the window; null when this kind is not available.
Device* CreateDevice(Graphics* graphics, Window* window, DeviceKind kind,
                     const DeviceParams& params);
// Blending, filtering and vertex states that the sprites rely on.
void SetDeviceStates(Device* device);

// ---- one frame (called by the main loop, in this order) ----

// False while the window is minimised or hidden: the frame then updates but
// draws nothing, and only the wait follows.
bool WindowIsVisible(Window* window);

// Clears the whole back buffer to an ARGB colour.
void DeviceClear(Device* device, uint32_t argb);
void DeviceBeginScene(Device* device);
void DeviceEndScene(Device* device);
// Shows the frame.
void DevicePresent(Device* device);
// Called by the main loop after every frame: returns once the time on
// MonotonicNanos' clock reaches `deadline`, when the next update is due, or
// at once where this frame's present already waited for the display.
void DeviceWaitUntil(Device* device, int64_t deadline);

// ---- sprite batch (every scene draw is given the frame's sprite) ----

Sprite* CreateSprite(Device* device);
// Opens the batch with straight-alpha blending; coordinates are back-buffer
// pixels, origin top-left, y down.
void SpriteBegin(Sprite* sprite);
// The transform of the following draws.
void SpriteSetTransform(Sprite* sprite, const Matrix& transform);
// Texel (u, v) of the source rectangle lands at
// (u - left - centre.x, v - top - centre.y, 0) x transform. The ARGB colour
// multiplies each texel's colour and alpha. A null texture draws nothing.
void SpriteDraw(Sprite* sprite, Texture* texture, const Rect& source,
                const Vector3& centre, uint32_t argb);
// Closes the batch; everything drawn since SpriteBegin is on the back buffer.
void SpriteEnd(Sprite* sprite);

// ---- textures (loaded once at start-up) ----

// Size value that asks for the file's own size rounded up to a power of two.
constexpr int32_t TEXTURE_SIZE_OF_FILE = -1;

// Said once the content is found, before the window and device are made:
// the pictures in `folder` are about to be loaded. A backend may begin
// decoding them meanwhile (the window, and the start-up question, take a
// while); the loads work the same without it.
void ExpectPictures(const char* folder);

// Loads a picture into a width x height texture (or TEXTURE_SIZE_OF_FILE for
// either). The image lies unscaled at the top-left; texels outside it and
// pixels equal to the ARGB colourKey (0: none) are transparent black.
// Returns null, silently, when the file cannot be loaded.
Texture* LoadTexture(Device* device, const char* path, int32_t width,
                     int32_t height, uint32_t colourKey);

// ---- teardown (called by the frame's teardown, and by its construction for
// a graphics object that got no device) ----
// Each handle is released once, in this order, so that a backend may free
// everything a device holds when the device goes: the sprite and every
// texture before the device they were made on, the device before the
// graphics object that made it. Nothing is made on a released device.
void ReleaseSprite(Sprite* sprite);
void ReleaseTexture(Texture* texture);
void ReleaseDevice(Device* device);
void ReleaseGraphics(Graphics* graphics);

}  // namespace plat
