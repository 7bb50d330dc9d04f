// What the browser backend's handles hold, and what its files share.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pmatrix.h"
#include "platform/portable/draw_plan.h"
#include "platform/portable/texels.h"
#include "platform/pvideo.h"

namespace plat {

struct Window {
    int32_t width = 0;  // the canvas's own pixels, whatever the page scales
    int32_t height = 0;
};

struct Graphics {};

// One corner of a sprite quad as the batch uploads it.
struct BatchVertex {
    float x, y;          // back-buffer pixels
    float u, v;          // texture coordinates, 0 to 1 over the stored image
    uint8_t colour[4];   // red, green, blue, alpha
};

struct Device;

struct Texture {
    unsigned id = 0;  // the GL texture name, 0 while the context is lost
    // The device it was made on, null once that is released; and what it was
    // made from, to make it again when a lost context comes back.
    Device* device = nullptr;
    std::string path;
    int32_t width = 0;  // as asked for
    int32_t height = 0;
    uint32_t colourKey = 0;
    // Only the image is stored; the transparent rest of the requested or
    // power-of-two texture exists in its size alone, since the batch never
    // draws past the image.
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    // What shows of it, for the drawing plan.
    SpriteTexels texels;
    int32_t filter = 0;  // the sampling now set on it, 0 before the first draw
};

// What one draw call of the batch shares.
struct BatchState {
    Texture* texture = nullptr;
    bool blended = true;
    bool nearest = false;  // nearest sampling gives the same texels here

    bool operator==(const BatchState& other) const {
        return texture == other.texture && blended == other.blended &&
               nearest == other.nearest;
    }
};

// One draw call: a run of the batch's quads that share their state.
struct DrawCall {
    BatchState state;
    int32_t firstQuad;
    int32_t quads;
};

struct Device {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int32_t width = 0;  // the back buffer
    int32_t height = 0;
    unsigned program = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int scaleUniform = -1;
    // The corners of the quads waiting, uploaded together and drawn by one
    // call per run of quads sharing a state: the runs closed so far, and
    // the open one from runStart on, drawn as batchState says.
    std::vector<BatchVertex> batch;
    std::vector<DrawCall> calls;
    int32_t runStart = 0;
    BatchState batchState;
    // The corners the vertex buffer holds, as the last upload left them:
    // only what differs from them is uploaded again. Empty for a buffer
    // that holds nothing yet, as a restored context's new one.
    std::vector<BatchVertex> uploaded;
    // Every flush uploads all its corners anew: what uploading only those
    // that changed must match, for the browser tests to compare.
    bool uploadAll = false;
    // What the context is set to now, so a draw call sets only what changes.
    bool blending = true;
    unsigned boundTexture = 0;
    // The frame's drawing as the plan decides it, sent as it comes.
    DrawPlan plan;
    bool presented = false;  // the first frame has been drawn
    // Every live texture made on it, in the order they were made.
    std::vector<Texture*> textures;
};

struct Sprite {
    Device* device = nullptr;
    Matrix transform = {};
    // Every draw whole, filtered linearly and blended, after a clear: what
    // the cheap draws must match, for the browser tests to compare.
    bool plain = false;
};

// Draws the waiting quads; called before anything else touches the back
// buffer or a texture they use, and at the end of the batch.
void FlushBatch(Device& device);

// Called when a lost context comes back: makes every texture of the device
// again from its file, already in memory in the page's file system.
void RemakeTextures(Device& device);

// ---- the page (web_window.cpp) ----

// Called by the entry point with the page's answer to the start-up
// question, before the game starts; AskYesNo returns it.
void AnswerQuestion(bool fullScreen);

// ---- keys (web_input.cpp) ----

// Where a held key comes from. A key counts as down while any source holds
// it (the pads are asked apart, at their own poll).
enum KeySource { KEY_SOURCE_KEYBOARD = 0, KEY_SOURCE_TOUCH, KEY_SOURCE_COUNT };

// Called by a key source whenever one of the game's keys changes.
void SetKeyHeld(KeySource source, int32_t key, bool held);
// Called once before the first frame: listens to the page's keyboard.
void ListenToKeyboard();

// ---- pads (web_gamepad.cpp) ----

// Called by the entry point as the page asks its question: until it is
// answered, a press of A on a pad answers Yes and B answers No.
void AnswerQuestionWithPads();
// Called by the message queue each time it is empty: reads every pad. True
// once when a pad has held Back + Start long enough to quit.
bool PollGamepads();
// Called by the key query: true while a pad held the key at the last poll.
bool GamepadHoldsKey(int32_t key);

}  // namespace plat
