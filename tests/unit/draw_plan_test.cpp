// The drawing plan every backend follows: what of each draw is sent and
// how, and when the frame's clear is made. One table, for all three.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "platform/portable/draw_plan.h"

namespace {

constexpr int32_t W = 16, H = 8;  // every image, and the picture

// Row-vector plane matrices: x' = x m00 + y m10 + m30, y' = x m01 + y m11 + m31.
plat::Matrix Plane(float m00, float m01, float m10, float m11, float dx,
                   float dy) {
    return plat::Matrix{
        {{m00, m01, 0, 0}, {m10, m11, 0, 0}, {0, 0, 1, 0}, {dx, dy, 0, 1}}};
}
const plat::Matrix kIdentity = Plane(1, 0, 0, 1, 0, 0);

enum Image { IMAGE_BLOCK, IMAGE_FULL, IMAGE_EMPTY, IMAGE_MARGIN, IMAGES };

// BLOCK: transparent but for an opaque block at x 4..11, y 2..5. FULL:
// opaque all over; MARGIN the same, stored in a texture 32 x 16 whose rest
// is transparent. EMPTY: transparent all over.
plat::SpriteTexels MakeTexels(Image image) {
    plat::SpriteTexels texels;
    texels.alpha.Start(W, H);
    std::vector<uint32_t> row(W);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const bool inBlock = x >= 4 && x < 12 && y >= 2 && y < 6;
            const bool opaque =
                image == IMAGE_FULL || image == IMAGE_MARGIN ||
                (image == IMAGE_BLOCK && inBlock);
            row[size_t(x)] = opaque ? 0xFF336699u : 0u;
        }
        texels.alpha.AddRow(y, row.data());
    }
    if (image == IMAGE_MARGIN) {
        texels.storedWidth = 2 * W;
        texels.storedHeight = 2 * H;
    }
    return texels;
}

struct Step {
    bool clear;      // else a draw
    uint32_t argb;   // the clear's colour or the draw's
    Image image;
    plat::Matrix transform;
    plat::Rect source;
};
Step Clear(uint32_t argb) { return {true, argb, IMAGE_BLOCK, kIdentity, {}}; }
Step Draw(Image image, const plat::Matrix& transform = kIdentity,
          uint32_t argb = 0xFFFFFFFF, plat::Rect source = {0, 0, W, H}) {
    return {false, argb, image, transform, source};
}

// What a planned draw came out as, in a few letters: "clear", "bars", or
// the quad's span and "blend"/"opaque", "nearest"/"linear".
std::string Describe(const plat::PlannedDraw& draw) {
    if (draw.kind == plat::PlannedDraw::CLEAR) return "clear";
    if (draw.kind == plat::PlannedDraw::CLEAR_BARS) return "bars";
    const plat::TexelSpan s = draw.Span();
    return std::to_string(s.left) + "," + std::to_string(s.top) + "-" +
           std::to_string(s.right) + "," + std::to_string(s.bottom) +
           (draw.blended ? " blend" : " opaque") +
           (draw.nearest ? " nearest" : " linear");
}

TEST(DrawPlan, EachDrawIsCutToWhatShowsAndTheClearWaitsForTheFirst) {
    const plat::Matrix half = Plane(1, 0, 0, 1, 0.5f, 0);
    const plat::Matrix doubled = Plane(2, 0, 0, 2, -8, -4);
    const plat::Matrix turned = Plane(0, 1, -1, 0, 8, 0);
    const struct {
        const char* what;
        bool unscaled, plain;
        std::vector<Step> steps;
        std::vector<std::string> planned;
    } cases[] = {
        // Drawn on whole pixels, unscaled: only the texels that show,
        // nearest, unblended where they are opaque.
        {"on whole pixels", true, false, {Clear(0xFF000000), Draw(IMAGE_BLOCK)},
         {"clear", "4,2-12,6 opaque nearest"}},
        {"half alpha", true, false, {Draw(IMAGE_BLOCK, kIdentity, 0x80FFFFFF)},
         {"4,2-12,6 blend nearest"}},
        // Filtered: one texel more, which is transparent here.
        {"half a pixel over", true, false, {Draw(IMAGE_BLOCK, half)},
         {"3,1-13,7 blend linear"}},
        {"on a scaled output", false, false, {Draw(IMAGE_BLOCK)},
         {"3,1-13,7 blend linear"}},
        // Filtering past an opaque image's edge reads the edge again; past
        // the image into a stored transparent margin it does not.
        {"opaque, doubled", true, false, {Draw(IMAGE_FULL, doubled)},
         {"0,0-16,8 opaque linear"}},
        {"opaque beside a margin, doubled", true, false,
         {Draw(IMAGE_MARGIN, doubled)}, {"0,0-16,8 blend linear"}},
        {"opaque beside a margin, on whole pixels", true, false,
         {Draw(IMAGE_MARGIN)}, {"0,0-16,8 opaque nearest"}},
        // Turned: whole, as rasterisers place a cut quad's edges otherwise.
        {"a quarter turn", true, false, {Draw(IMAGE_BLOCK, turned)},
         {"0,0-16,8 blend linear"}},
        // Nothing of these shows.
        {"fully transparent", true, false,
         {Draw(IMAGE_FULL, kIdentity, 0x00FFFFFF)}, {}},
        {"transparent texels", true, false, {Draw(IMAGE_EMPTY)}, {}},
        {"a source off the image", true, false,
         {Draw(IMAGE_FULL, kIdentity, 0xFFFFFFFF, {W, 0, 2 * W, H})}, {}},
        {"off the picture", true, false,
         {Draw(IMAGE_FULL, Plane(1, 0, 0, 1, W, 0))}, {}},
        // What shows is off the picture, the transparent rest on it.
        {"its showing part off the picture", true, false,
         {Draw(IMAGE_BLOCK, Plane(1, 0, 0, 1, -12, 0))}, {}},
        {"a source beyond the image", true, false,
         {Draw(IMAGE_BLOCK, kIdentity, 0xFFFFFFFF, {2, 0, 4 * W, 4 * H})},
         {"4,2-12,6 opaque nearest"}},
        // The clear: only the bars under a first draw that covers the
        // picture unblended; whole under anything else; made at the end of
        // the scene if nothing was drawn; a second clear before any draw
        // is the one made.
        {"covered", true, false, {Clear(0xFF000000), Draw(IMAGE_FULL)},
         {"bars", "0,0-16,8 opaque nearest"}},
        {"covered by a draw that is not the first", true, false,
         {Clear(0xFF000000), Draw(IMAGE_BLOCK), Draw(IMAGE_FULL)},
         {"clear", "4,2-12,6 opaque nearest", "0,0-16,8 opaque nearest"}},
        {"waiting past draws that show nothing", true, false,
         {Clear(0xFF000000), Draw(IMAGE_EMPTY), Draw(IMAGE_FULL)},
         {"bars", "0,0-16,8 opaque nearest"}},
        {"covered at half alpha", true, false,
         {Clear(0xFF000000), Draw(IMAGE_FULL, kIdentity, 0x80FFFFFF)},
         {"clear", "0,0-16,8 blend nearest"}},
        {"covered beside a margin, doubled", true, false,
         {Clear(0xFF000000), Draw(IMAGE_MARGIN, doubled)},
         {"clear", "0,0-16,8 blend linear"}},
        {"nothing drawn", true, false, {Clear(0xFF000000)}, {"clear"}},
        {"two clears", true, false,
         {Clear(0xFF000000), Clear(0xFF00FF00), Draw(IMAGE_BLOCK)},
         {"clear", "4,2-12,6 opaque nearest"}},
        {"a clear between draws", true, false,
         {Clear(0xFF000000), Draw(IMAGE_BLOCK), Clear(0xFF000000),
          Draw(IMAGE_FULL)},
         {"clear", "4,2-12,6 opaque nearest", "bars",
          "0,0-16,8 opaque nearest"}},
        // Plain: every draw whole, filtered and blended; the clear whole.
        {"plain", true, true, {Clear(0xFF000000), Draw(IMAGE_FULL)},
         {"clear", "0,0-16,8 blend linear"}},
        {"plain, nothing shows", true, true,
         {Draw(IMAGE_FULL, kIdentity, 0x00FFFFFF), Draw(IMAGE_EMPTY)},
         {"0,0-16,8 blend linear"}},
    };
    for (const auto& c : cases) {
        plat::Texture textures[IMAGES] = {};
        plat::SpriteTexels texels[IMAGES];
        for (int i = 0; i < IMAGES; ++i) texels[i] = MakeTexels(Image(i));
        plat::DrawPlan plan;
        plat::PlanTarget target;
        target.width = W;
        target.height = H;
        target.unscaled = c.unscaled;
        target.plain = c.plain;
        plan.Target(target);
        uint32_t lastClear = 0;
        for (const Step& step : c.steps) {
            if (step.clear) {
                plan.Clear(step.argb);
                lastClear = step.argb;
                continue;
            }
            plan.Draw({&textures[step.image], &texels[step.image], W, H,
                       step.transform, step.source, {0, 0, 0}, step.argb});
        }
        plan.Finish();
        std::vector<std::string> planned;
        for (const plat::PlannedDraw& draw : plan.Planned()) {
            planned.push_back(Describe(draw));
            if (draw.kind != plat::PlannedDraw::QUAD) {
                EXPECT_EQ(draw.colour, lastClear) << c.what;
            }
        }
        EXPECT_EQ(planned, c.planned) << c.what;
    }
}

TEST(DrawPlan, AQuadKeepsItsTextureColourAndCorners) {
    plat::Texture texture = {};
    plat::SpriteTexels texels = MakeTexels(IMAGE_BLOCK);
    plat::DrawPlan plan;
    plan.Target({float(W), float(H), true, false});
    plan.Draw({&texture, &texels, W, H, Plane(1, 0, 0, 1, 3, 1), {0, 0, W, H},
               {2, 0, 0}, 0xFF102030});
    ASSERT_EQ(plan.Planned().size(), 1u);
    const plat::PlannedDraw& draw = plan.Planned()[0];
    EXPECT_EQ(draw.texture, &texture);
    EXPECT_EQ(draw.colour, 0xFF102030u);
    // Texel (4, 2) lands at (4 - 2 + 3, 2 + 1), (12, 6) at (13, 7).
    EXPECT_FLOAT_EQ(draw.quad.at[0].x, 5);
    EXPECT_FLOAT_EQ(draw.quad.at[0].y, 3);
    EXPECT_FLOAT_EQ(draw.quad.at[3].x, 13);
    EXPECT_FLOAT_EQ(draw.quad.at[3].y, 7);
    EXPECT_TRUE(draw.axisAligned);
    // The same draw again plans the same; another colour does not.
    plat::PlannedDraw same = draw;
    EXPECT_TRUE(same == draw);
    same.colour = 0xFF102031;
    EXPECT_FALSE(same == draw);
}

}  // namespace
