#include "draw_plan.h"

namespace plat {

bool PlannedDraw::operator==(const PlannedDraw& other) const {
    if (kind != other.kind || colour != other.colour ||
        texture != other.texture || blended != other.blended ||
        nearest != other.nearest) {
        return false;
    }
    if (kind != QUAD) return true;
    for (int i = 0; i < 4; ++i) {
        if (quad.us[i] != other.quad.us[i] || quad.vs[i] != other.quad.vs[i] ||
            quad.at[i].x != other.quad.at[i].x ||
            quad.at[i].y != other.quad.at[i].y) {
            return false;
        }
    }
    return true;
}

void DrawPlan::Clear(uint32_t argb) {
    // A clear still waiting is covered by this one whole.
    mClearPending = true;
    mClearColour = argb;
}

void DrawPlan::SettleClear(bool covered) {
    if (!mClearPending) return;
    mClearPending = false;
    PlannedDraw clear;
    clear.kind = covered ? PlannedDraw::CLEAR_BARS : PlannedDraw::CLEAR;
    clear.colour = mClearColour;
    mPlanned.push_back(clear);
}

void DrawPlan::Finish() { SettleClear(false); }

// The least a backend must fill for the same pixels. Where every texel
// covers one pixel exactly, nearest sampling gives what linear filtering
// gives and only the texels that show need drawing; anywhere else
// filtering reaches one texel beyond what shows, and the rest of the span
// adds nothing. Either way a draw at full alpha that reads only opaque
// texels writes what blending would, and blending costs fill rate.
void DrawPlan::Draw(const SpriteRecord& record) {
    const uint32_t alpha = record.argb >> 24;
    if (alpha == 0) return;  // leaves the picture as it was
    // Texels outside the image on the texture are transparent black.
    const Rect& source = record.source;
    const TexelSpan span =
        ClipToImage(source.left, source.top, source.right, source.bottom,
                    record.imageWidth, record.imageHeight);
    if (span.Empty()) return;
    const float width = mTarget.width, height = mTarget.height;
    PlannedDraw draw;
    draw.placer = TexelPlacer(record.transform, source, record.centre);
    const TexelPlacer& placer = draw.placer;
    // Most of the field lies outside the picture at any time.
    if (placer.Outside(span, width, height)) return;
    draw.axisAligned = placer.AxisAligned();

    TexelSpan drawn = span;
    if (!mTarget.plain) {
        const SpanLook look = LookAt(*record.texels, span, record.imageWidth,
                                     record.imageHeight);
        if (look.showing.Empty()) return;
        const bool exact =
            mTarget.unscaled && placer.OnWholePixels(look.showing);
        // Turned, a cut quad's corners snap to the rasteriser's sub-pixel
        // grid otherwise than the whole quad's: its edge texels came out up
        // to 5 % apart on SwiftShader. The game turns only the player, so a
        // turned draw stays whole on every backend for the price of a few
        // transparent texels. (Where it reads only opaque texels, what shows
        // is the whole span anyway.)
        if (exact) {
            drawn = look.showing;
        } else if (draw.axisAligned) {
            drawn = Grown(look.showing, 1, span);
        }
        // What shows lies off the picture, the rest of it on.
        if (placer.Outside(drawn, width, height)) return;
        draw.blended =
            !(alpha == 0xFF && (exact ? look.opaque : look.filteredOpaque));
        draw.nearest = exact;
    }
    draw.quad = placer.Corners(drawn);
    if (mClearPending) {
        const PicturePoint& topLeft = draw.quad.at[0];
        const PicturePoint& bottomRight = draw.quad.at[3];
        SettleClear(!draw.blended && draw.axisAligned && topLeft.x <= 0 &&
                    topLeft.y <= 0 && bottomRight.x >= width &&
                    bottomRight.y >= height);
    }
    draw.kind = PlannedDraw::QUAD;
    draw.colour = record.argb;
    draw.texture = record.texture;
    mPlanned.push_back(draw);
}

}  // namespace plat
