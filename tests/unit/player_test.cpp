// The walking character: keys and facing, stride and steps, the walking frame,
// and the footprints it leaves, fades, grows and scrolls.
#include <cstring>
#include <vector>

#include "colour.h"
#include "game_harness.h"

using plat::KEY_DOWN;
using plat::KEY_LEFT;
using plat::KEY_RIGHT;
using plat::KEY_UP;

namespace {

// The clock value given before each Reset, which takes it as the seed for the footprint variants.
constexpr uint32_t SEED = 1;
// A moving update adds 1 to the stride, so 24 moves leave it at 24 and the 25th makes the step and
// sets it back to 0.
constexpr int MOVES_PER_STEP = 25;
// A moving update sets mStopCount to 30 and each update without a key takes one off.
constexpr int UPDATES_TO_STANDING = 30;
// A footprint starts at alpha 250 and loses 2.5 a pass: 250 / 2.5 = 100 passes, the last of them
// drawn at alpha 0.
constexpr int FOOTPRINT_PASSES_DRAWN = 100;

// Compares bits, not values: 0.0 and -0.0 count as different, so an expected matrix has to be
// built by the same operations in the same order.
bool SameMatrix(const plat::Matrix& a, const plat::Matrix& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Where the point (x, y) of the sprite's own space lands under a transform.
plat::Vector2 Apply(const plat::Matrix& m, float x, float y) {
    // Row vector times matrix, so the translation sits in row 3. The point's z is taken as 0 and
    // drops out.
    return {x * m.m[0][0] + y * m.m[1][0] + m.m[3][0],
            x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
}

int ActiveFootprints(const CPlayer& player) {
    int active = 0;
    for (const CFootprint& f : player.mFootprint) active += f.mbActive ? 1 : 0;
    return active;
}

// The player on a loaded game, driven through the play step's player calls
// (the collision between Update and Settle is the test's to play).
class PlayerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Footsteps() tells the footstep from other sounds by this pointer.
        ASSERT_NE(game->mSound.mpFootStep, nullptr);  // the footsteps counted
        fake::SetClock(SEED);
        // Reset has to come after SetClock, since it reads the clock for the variant seed.
        player().Reset();
    }

    CPlayer& player() { return game->mPlayer; }

    // One play update with the keys held.
    void Play(std::initializer_list<int32_t> keys = {}, bool hitWall = false) {
        for (int32_t k : keys) fake::SetKey(k, true);
        player().Update();
        // Stands in for the collision step, so it must come after Update has set the velocity and
        // before Settle, which cancels the move and clears the flag. A wall has to be reported
        // anew each update.
        if (hitWall) player().mbHitWall = true;
        player().Settle();
        // Last, because the footprints scroll by the velocity that Settle leaves: nothing at a
        // wall or on the goal.
        player().UpdateFootprints();
        // The fake keeps a key down until told otherwise, so without this the next Play would
        // still see it.
        for (int32_t k : keys) fake::SetKey(k, false);
    }
    void Walk(int updates, int32_t key = KEY_UP) {
        for (int i = 0; i < updates; ++i) Play({key});
    }
    void Idle(int updates) {
        for (int i = 0; i < updates; ++i) Play();
    }

    // The player's draw, alone in one sprite batch.
    std::vector<fake::DrawRecord> Drawn() {
        plat::SpriteBegin(game->mpSprite);
        player().Draw(game->mpSprite);
        plat::SpriteEnd(game->mpSprite);
        // Returned as a copy. Tests that draw several times rely on frameDraws holding the latest
        // batch alone.
        return fake::Recorded().frameDraws;
    }

    int Footsteps() const {
        int plays = 0;
        // Counts over the whole record, so the result is a running total and not the plays of the
        // last update.
        for (const fake::SoundCall& c : fake::Recorded().soundCalls)
            if (c.op == fake::SOUND_OP_PLAY && c.buffer == game->mSound.mpFootStep)
                ++plays;
        return plays;
    }

    int Steps() const {
        const int32_t* d = game->mPlayer.mStepDigit;
        // The lowest digit comes first. The last one may pass 9: {0, 0, 0, 0, 10} reads as 100000.
        return d[0] + 10 * d[1] + 100 * d[2] + 1000 * d[3] + 10000 * d[4];
    }
};

// ---- keys and facing ----

struct KeyCase {
    std::vector<int32_t> held;
    plat::Vector2 velocity;
    // In degrees, clockwise on screen, with 0 pointing up.
    float angle;
    plat::Vector2 facing;  // where the picture's "up" points on screen
};

TEST_F(PlayerTest, FirstHeldArrowInUpDownLeftRightOrderDecides) {
    const KeyCase cases[] = {
        {{KEY_UP}, {0, -5}, 0.0f, {0, -1}},
        {{KEY_DOWN}, {0, 5}, 180.0f, {0, 1}},
        {{KEY_LEFT}, {-5, 0}, 270.0f, {-1, 0}},
        {{KEY_RIGHT}, {5, 0}, 90.0f, {1, 0}},
        {{KEY_UP, KEY_RIGHT}, {0, -5}, 0.0f, {0, -1}},
        {{KEY_DOWN, KEY_UP}, {0, -5}, 0.0f, {0, -1}},
        {{KEY_LEFT, KEY_RIGHT}, {-5, 0}, 270.0f, {-1, 0}},
        {{KEY_RIGHT, KEY_DOWN}, {0, 5}, 180.0f, {0, 1}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "first key 0x" << std::hex << c.held[0]
                                        << ", " << c.held.size() << " held");
        // The keys go down in the listed order, yet KEY_DOWN before KEY_UP still gives UP: the
        // order of the checks decides, not that of the presses.
        for (int32_t k : c.held) fake::SetKey(k, true);
        player().Update();
        // Released before the next case, or an UP left over from this one would win over every
        // later arrow.
        fake::ReleaseAllKeys();
        EXPECT_EQ(player().mVelocity.x, c.velocity.x);
        EXPECT_EQ(player().mVelocity.y, c.velocity.y);
        EXPECT_EQ(player().mAngle, c.angle);
        EXPECT_TRUE(player().mbMoving);
        EXPECT_EQ(player().mStopCount, 30);

        player().Settle();
        plat::Matrix rotation, translation, world;
        // The factor is pi / 180 as a float. The result is compared bit by bit, so a differently
        // rounded factor could fail the test.
        plat::MatrixRotationZ(&rotation, c.angle * 0.017453292f);
        plat::MatrixTranslation(&translation, 640.0f, 360.0f, 0.0f);
        plat::MatrixMultiply(&world, &rotation, &translation);
        EXPECT_TRUE(SameMatrix(player().mWorld, world));
        // Turned about its centre, then put in the middle of the screen.
        const plat::Vector2 centre = Apply(player().mWorld, 0, 0);
        // Screen y grows downwards, so (0, -10) is ten pixels above the centre. Turned by 90
        // degrees it lands at (650, 360), to the right.
        const plat::Vector2 nose = Apply(player().mWorld, 0, -10);
        EXPECT_EQ(centre.x, 640.0f);
        EXPECT_EQ(centre.y, 360.0f);
        // Only near: the sine and cosine of a rounded angle are not exactly 0 or 1.
        EXPECT_NEAR(nose.x, 640.0f + 10 * c.facing.x, 1e-4);
        EXPECT_NEAR(nose.y, 360.0f + 10 * c.facing.y, 1e-4);
    }
}

TEST_F(PlayerTest, NoKeyStandsStillAndKeepsTheFacing) {
    Play({KEY_LEFT});
    Play();
    EXPECT_EQ(player().mVelocity.x, 0.0f);
    EXPECT_EQ(player().mVelocity.y, 0.0f);
    EXPECT_FALSE(player().mbMoving);
    EXPECT_EQ(player().mAngle, 270.0f);
    // The move set the count to 30 and the one idle update took it to 29; the stride keeps the 1
    // from that move.
    EXPECT_EQ(player().mStopCount, 29);
    EXPECT_EQ(player().mStride, 1.0f);
}

// ---- stride, steps and the walking frame ----

TEST_F(PlayerTest, StrideKeepsThroughAPauseAndTheStepFallsOnThe25thMove) {
    Walk(MOVES_PER_STEP - 1);
    EXPECT_EQ(player().mStride, 24.0f);
    EXPECT_EQ(Steps(), 0);
    // Far longer than the 30 updates that bring back the standing picture, to show that the stride
    // does not run out with them.
    Idle(100);
    EXPECT_EQ(player().mStride, 24.0f);
    EXPECT_EQ(Footsteps(), 0);

    // Away from the usual 640, 360, so the footprint's place can only have come from mPos.
    player().mPos = {600.0f, 300.0f, 0.0f};
    Play({KEY_RIGHT});
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(player().mStride, 0.0f);
    EXPECT_EQ(Footsteps(), 1);
    EXPECT_EQ(player().mWalkFrame, 1);
    ASSERT_TRUE(player().mFootprint[0].mbActive);
    EXPECT_EQ(ActiveFootprints(player()), 1);
    // Left where the player stood, then scrolled with this update's move.
    EXPECT_EQ(player().mFootprint[0].mTranslation.m[3][0], 600.0f);
    EXPECT_EQ(player().mFootprint[0].mTranslation.m[3][1], 300.0f);
    // Position minus velocity: 600 - 5 = 595. The matrix above still holds 600, so the drawn place
    // is one pass behind the position.
    EXPECT_EQ(player().mFootprint[0].mPos.x, 595.0f);
}

TEST_F(PlayerTest, WalkFrameChangesAndTheFootstepPlaysAtEveryStep) {
    for (int move = 1; move <= 3 * MOVES_PER_STEP; ++move) {
        SCOPED_TRACE(testing::Message() << "moving update " << move);
        Play({KEY_DOWN});
        // The standing frame 0 shows only before the first step; after it the steps alternate
        // between 1 and 2.
        const int frame = move < 25 ? 0 : move < 50 ? 1 : move < 75 ? 2 : 1;
        EXPECT_EQ(player().mWalkFrame, frame);
        EXPECT_EQ(Footsteps(), move / MOVES_PER_STEP);
        EXPECT_EQ(Steps(), move / MOVES_PER_STEP);
    }
    EXPECT_EQ(ActiveFootprints(player()), 3);
}

TEST_F(PlayerTest, WalkFrameReturnsToStandingOnThe30thUpdateWithoutMoving) {
    Walk(2 * MOVES_PER_STEP);
    ASSERT_EQ(player().mWalkFrame, 2);
    Idle(UPDATES_TO_STANDING - 1);
    EXPECT_EQ(player().mWalkFrame, 2);
    EXPECT_EQ(player().mStopCount, 1);
    Idle(1);
    EXPECT_EQ(player().mWalkFrame, 0);
    // Further idle updates must leave the count at 0 and not take it below.
    Idle(5);
    EXPECT_EQ(player().mStopCount, 0);
}

TEST_F(PlayerTest, StepDigitsCarryUpToAnUnboundedTenThousands) {
    struct Case {
        int32_t before[5];
        int32_t after[5];
    };
    const Case cases[] = {
        {{3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}},
        {{9, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
        {{9, 9, 0, 0, 0}, {0, 0, 1, 0, 0}},
        {{9, 9, 9, 9, 0}, {0, 0, 0, 0, 1}},
        {{9, 9, 9, 9, 9}, {0, 0, 0, 0, 10}},
    };
    for (const Case& c : cases) {
        std::memcpy(player().mStepDigit, c.before, sizeof c.before);
        // One move short of a step, so the single Play below adds exactly one to the digits.
        player().mStride = 24.0f;
        Play({KEY_UP});
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(player().mStepDigit[i], c.after[i])
                << "digit " << i << " after " << c.before[4] << c.before[3]
                << c.before[2] << c.before[1] << c.before[0];
    }
}

// ---- walls and the goal ----

TEST_F(PlayerTest, PushingAgainstAWallStillStepsAndLeavesFootprintsInPlace) {
    for (int i = 0; i < 2 * MOVES_PER_STEP; ++i) {
        Play({KEY_UP}, /*hitWall=*/true);
        EXPECT_FALSE(player().mbHitWall);
        // The velocity is gone after Settle, but the stride has already counted the move, so 50
        // blocked updates still make two steps.
        EXPECT_EQ(player().mVelocity.y, 0.0f);
    }
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(Footsteps(), 2);
    ASSERT_EQ(ActiveFootprints(player()), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(player().mFootprint[i].mPos.x, 640.0f);
        EXPECT_EQ(player().mFootprint[i].mPos.y, 360.0f);
    }
}

TEST_F(PlayerTest, OnTheGoalTheKeysAreIgnoredAndTheFootprintsFadeInPlace) {
    // 35 moves: one step, walk frame 1 and a stride of 10.
    Walk(MOVES_PER_STEP + 10, KEY_RIGHT);
    player().mbOnGoal = true;
    const CPlayer before = player();
    for (int i = 0; i < 40; ++i) {
        Play({KEY_UP});
        EXPECT_EQ(player().mVelocity.x, 0.0f);
        EXPECT_EQ(player().mVelocity.y, 0.0f);
    }
    EXPECT_EQ(player().mAngle, 90.0f);
    EXPECT_EQ(player().mStride, before.mStride);
    // With UP held on the goal, the moving flag and the stop count stay as the last walking update
    // left them.
    EXPECT_TRUE(player().mbMoving);
    EXPECT_EQ(player().mStopCount, 30);
    EXPECT_EQ(player().mWalkFrame, 1);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(player().mFootprint[0].mPos.x, before.mFootprint[0].mPos.x);
    // The footprint has had 11 passes by the time of the copy, 250 - 27.5 = 222.5, and 40 more
    // bring it to 122.5.
    EXPECT_LT(player().mFootprint[0].mAlpha, before.mFootprint[0].mAlpha);

    // A displacement left by anyone is cancelled too; the flag stays.
    player().mVelocity = {5.0f, 0.0f};
    player().Settle();
    EXPECT_EQ(player().mVelocity.x, 0.0f);
    EXPECT_TRUE(player().mbOnGoal);

    // With no key held the count does run down on the goal, from 30 to 0, and the standing picture
    // returns.
    Idle(UPDATES_TO_STANDING);
    EXPECT_EQ(player().mWalkFrame, 0);
}

// ---- stage start ----

TEST_F(PlayerTest, ResetStartsCountingAfreshAndKeepsFacingAndPosition) {
    // 57 moves leave two steps, a stride of 7 and walk frame 2, so each value checked after Reset
    // has something to lose or keep.
    Walk(2 * MOVES_PER_STEP + 7, KEY_LEFT);
    player().mPos = {642.0f, 357.0f, 0.0f};
    player().mbOnGoal = true;
    fake::SetClock(77);
    player().Reset();
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(player().mStride, 0.0f);
    EXPECT_FALSE(player().mbOnGoal);
    EXPECT_EQ(player().mVariantSeed, 77u);
    EXPECT_EQ(ActiveFootprints(player()), 0);
    for (const CFootprint& f : player().mFootprint) {
        EXPECT_EQ(f.mScaleX, 1.0f);
        EXPECT_EQ(f.mScaleY, 1.0f);
    }
    EXPECT_EQ(player().mAngle, 270.0f);
    EXPECT_EQ(player().mPos.x, 642.0f);
    EXPECT_EQ(player().mWalkFrame, 2);
}

// ---- footprints ----

TEST_F(PlayerTest, VariantsComeFromTheClockSeededGenerator) {
    // The classic generator's first three draws from seed 1.
    const int32_t expected[] = {41, 18467, 6334};
    // Each spawn advances the seed: 1 * 214013 + 2531011 = 2745024, and dropping the low 16 bits
    // gives 41, the first variant.
    for (int i = 0; i < 3; ++i) player().SpawnFootprint();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(player().mFootprint[i].mVariant, expected[i]) << "spawn " << i;
}

TEST_F(PlayerTest, FullPoolDropsTheFootprintButNotTheStep) {
    for (CFootprint& f : player().mFootprint) {
        f.mbActive = true;
        f.mAlpha = 250.0f;
        // A value the generator cannot give, so a record overwritten by the spawn would show.
        f.mVariant = -1;
    }
    player().mStride = 24.0f;
    Play({KEY_UP});
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Footsteps(), 1);
    EXPECT_EQ(player().mWalkFrame, 1);
    // The variant is drawn even when no record is free, so the seed moves on by one draw.
    EXPECT_EQ(player().mVariantSeed, SEED * 214013u + 2531011u);
    for (const CFootprint& f : player().mFootprint) EXPECT_EQ(f.mVariant, -1);
}

TEST_F(PlayerTest, SpawnTakesTheLowestFreeRecord) {
    for (int i = 0; i < 5; ++i) player().SpawnFootprint();
    player().mFootprint[3].mbActive = false;
    player().mFootprint[1].mbActive = false;
    // Records 0 to 4 were taken and 1 and 3 freed: the gaps fill from the lowest, then the pool
    // goes on at 5.
    const int expected[] = {1, 3, 5};
    for (int index : expected) {
        player().mPos.x += 10.0f;
        player().SpawnFootprint();
        EXPECT_TRUE(player().mFootprint[index].mbActive);
        EXPECT_EQ(player().mFootprint[index].mPos.x, player().mPos.x);
        EXPECT_EQ(player().mFootprint[index].mAlpha, 250.0f);
    }
    EXPECT_EQ(ActiveFootprints(player()), 6);
}

TEST_F(PlayerTest, OneFootprintFadesAndGrowsForAHundredDrawsThenIsFreed) {
    player().mPos = {500.0f, 400.0f, 0.0f};
    // Set by hand, with no Update or Settle to change it, so each pass moves the footprint 3 left
    // and 5 down.
    player().mVelocity = {3.0f, -5.0f};
    player().SpawnFootprint();
    const CFootprint& f = player().mFootprint[0];
    EXPECT_EQ(f.mScaleX, 1.0f);

    float alpha = 250.0f;
    float scale = 1.0f;
    for (int pass = 1; pass <= FOOTPRINT_PASSES_DRAWN; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        player().UpdateFootprints();
        // Added in double and rounded to float on each pass, as the exact comparisons below need.
        // The scale gathers rounding error this way and ends near 3.500005, not 3.5.
        alpha = static_cast<float>(alpha - 2.5);
        scale = static_cast<float>(scale + 0.025);
        ASSERT_TRUE(f.mbActive);
        EXPECT_EQ(f.mAlpha, alpha);
        EXPECT_EQ(f.mScaleX, scale);
        EXPECT_EQ(f.mScaleY, scale);

        (void)Drawn();
        const std::vector<fake::DrawRecord> stamps = fake::DrawsOf("stamp.png");
        ASSERT_EQ(stamps.size(), 1u);
        // The alpha is cut to a whole number, not rounded: 247.5 on the first pass draws as 247.
        EXPECT_EQ(stamps[0].colour, AlphaColour(static_cast<int32_t>(alpha)));
        EXPECT_EQ(stamps[0].transform.m[0][0], scale);
        EXPECT_EQ(stamps[0].transform.m[1][1], scale);
        // Drawn where it stood before this pass scrolled it.
        EXPECT_EQ(stamps[0].transform.m[3][0], 500.0f - 3.0f * (pass - 1));
        EXPECT_EQ(stamps[0].transform.m[3][1], 400.0f + 5.0f * (pass - 1));
    }
    EXPECT_EQ(f.mAlpha, 0.0f);
    EXPECT_NEAR(f.mScaleX, 3.500005f, 1e-6);

    // Alpha 0 alone does not free the record; the pass that finds it there does, and puts the
    // scales back to 1.
    player().UpdateFootprints();
    EXPECT_FALSE(f.mbActive);
    EXPECT_EQ(f.mAlpha, 0.0f);
    EXPECT_EQ(f.mScaleX, 1.0f);
    EXPECT_EQ(f.mScaleY, 1.0f);
    (void)Drawn();
    EXPECT_TRUE(fake::DrawsOf("stamp.png").empty());

    // Used again, the record grows from a fresh 1.0.
    player().SpawnFootprint();
    EXPECT_EQ(f.mScaleX, 1.0f);
    player().UpdateFootprints();
    (void)Drawn();
    ASSERT_EQ(fake::DrawsOf("stamp.png").size(), 1u);
    EXPECT_EQ(fake::DrawsOf("stamp.png")[0].transform.m[0][0], 1.025f);
}

TEST_F(PlayerTest, FootprintPictureByVariantAndCharacterFrameDrawnLast) {
    const int32_t variants[] = {0, 1, 2, 32767};
    for (int32_t v : variants) {
        player().SpawnFootprint();
        // The pool fills from record 0 without gaps here, so the active count less one is the
        // record just spawned. Its drawn variant is replaced by the one under test.
        player().mFootprint[ActiveFootprints(player()) - 1].mVariant = v;
    }
    player().UpdateFootprints();
    player().mWalkFrame = 0;
    // Builds the character's world matrix before it is drawn.
    player().Settle();

    const std::vector<fake::DrawRecord> draws = Drawn();
    ASSERT_EQ(draws.size(), 5u);
    const plat::Rect ordinary = {0, 0, 130, 128};
    // Left, top, right, bottom: the rare picture is 126 wide against 130, yet both are drawn about
    // the same centre. Only variant 1 picks it.
    const plat::Rect rare = {130, 0, 256, 128};
    for (int i = 0; i < 4; ++i) {
        const plat::Rect& want = variants[i] == 1 ? rare : ordinary;
        EXPECT_TRUE(std::memcmp(&draws[i].source, &want, sizeof want) == 0)
            << "variant " << variants[i];
        EXPECT_EQ(draws[i].texture, player().mpFootprintTexture);
        EXPECT_EQ(draws[i].centre.x, 64.0f);
        EXPECT_EQ(draws[i].centre.y, 64.0f);
        EXPECT_EQ(draws[i].colour, AlphaColour(247));
    }
    EXPECT_EQ(draws[4].texture, player().mpTexture);
}

TEST_F(PlayerTest, CharacterSourceByWalkFrameAndNothingOutsideThem) {
    struct Case {
        int32_t frame;
        bool drawn;
        plat::Rect source;
    };
    // The frames are stacked 64 high in the texture: frame 2 runs from 2 * 64 = 128 to 192.
    const Case cases[] = {
        {0, true, {0, 0, 64, 64}},
        {1, true, {0, 64, 64, 128}},
        {2, true, {0, 128, 64, 192}},
        {3, false, {}},
        {-1, false, {}},
    };
    // Turned round so that mWorld holds a real rotation, which Settle builds from the angle.
    player().mAngle = 180.0f;
    player().Settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "walk frame " << c.frame);
        player().mWalkFrame = c.frame;
        const std::vector<fake::DrawRecord> draws = Drawn();
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(draws[0].texture, player().mpTexture);
        EXPECT_TRUE(std::memcmp(&draws[0].source, &c.source, sizeof c.source) == 0);
        EXPECT_EQ(draws[0].centre.x, 32.0f);
        EXPECT_EQ(draws[0].centre.y, 32.0f);
        EXPECT_EQ(draws[0].centre.z, 0.0f);
        EXPECT_EQ(draws[0].colour, COLOUR_OPAQUE_WHITE);
        EXPECT_TRUE(SameMatrix(draws[0].transform, player().mWorld));
    }
}

}  // namespace
