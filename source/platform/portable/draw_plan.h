// How little each backend must draw for the game's pixels, decided once for
// all of them: the frame's clears and sprite draws in, in call order; out, a
// list of what to draw and how, which a backend only turns into its own
// calls.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/portable/texels.h"
#include "platform/pvideo.h"

namespace plat {

// One sprite draw of the frame, as the game asked for it.
struct SpriteRecord {
    Texture* texture;
    SpriteTexels* texels;
    int32_t imageWidth, imageHeight;  // the picture on the texture, top-left
    Matrix transform;
    Rect source;
    Vector3 centre;
    uint32_t argb;
};

// What the frame draws on.
struct PlanTarget {
    float width = 0, height = 0;  // the game's picture
    // The picture lands on the output pixel for pixel, unscaled.
    bool unscaled = false;
    // Every draw whole, filtered linearly and blended, and every clear made
    // whole: what the cheaper ways must match, for the pixel tests.
    bool plain = false;
};

// One thing to put on the picture, in order.
struct PlannedDraw {
    enum Kind : uint8_t {
        CLEAR,       // the whole output in `colour`
        CLEAR_BARS,  // only the letterbox bars round the picture, if any:
                     // the next draw writes every pixel of the picture
        QUAD,
    } kind = QUAD;
    uint32_t colour = 0;  // a clear's colour, a quad's ARGB
    Texture* texture = nullptr;
    // The quad: its texels and where each corner lands; `placer` places any
    // other texel of it (the SDL software renderer draws turned quads in
    // pieces).
    PlacedQuad quad = {};
    TexelPlacer placer;
    bool blended = true;   // else written as it is: nothing shows through
    bool nearest = false;  // sampled by the nearest texel, else linearly
    bool axisAligned = false;  // no turn, shear or mirror

    TexelSpan Span() const {
        return {quad.us[0], quad.vs[0], quad.us[3], quad.vs[3]};
    }
    // The same draw: same kind, texture, texels, corners, colour and ways.
    bool operator==(const PlannedDraw& other) const;
};


// The frame's drawing plan. A backend calls Clear and Draw as the game
// calls DeviceClear and SpriteDraw, Finish at the end of the scene, and
// takes from Planned() what to draw, in order, emptying it as it goes.
class DrawPlan {
public:
    // Called at the start of each sprite batch; the target holds until the
    // next call.
    void Target(const PlanTarget& target) { mTarget = target; }
    const PlanTarget& Target() const { return mTarget; }

    // The frame's clear waits for its first draw: a draw that writes every
    // pixel of the picture unblended leaves nothing of it to see, so then
    // only the bars are cleared.
    void Clear(uint32_t argb);
    // Plans one sprite draw: nothing at all where it would show nothing.
    void Draw(const SpriteRecord& record);
    // The end of the scene: a clear no draw came after is made whole.
    void Finish();

    std::vector<PlannedDraw>& Planned() { return mPlanned; }

private:
    void SettleClear(bool covered);

    PlanTarget mTarget;
    bool mClearPending = false;
    uint32_t mClearColour = 0;
    std::vector<PlannedDraw> mPlanned;
};

}  // namespace plat
