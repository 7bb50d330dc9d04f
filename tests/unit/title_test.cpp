// The title screen: its picture and blinking banner, and the rule that keeps
// the title music going or silent across the scenes.
#include "screens_harness.h"

using plat::KEY_K;
using plat::KEY_RETURN;

namespace {

uint32_t BannerColour() {
    const auto draws = fake::DrawsOf("banner.png");
    EXPECT_EQ(draws.size(), 1u);
    return draws.empty() ? 0 : draws[0].colour;
}

}  // namespace

class TitleTest : public ScreenTest {
protected:
    // The title music's play ('+') and stop ('-') calls of one update.
    std::string MusicOfOneUpdate(std::initializer_list<int32_t> keys) {
        ForgetSounds();
        Hold(keys);
        return CallsOf(game->mSound.mpTitle);
    }
};

TEST_F(TitleTest, PictureFillsTheWindowUnderTheBanner) {
    Step();
    const auto& all = fake::Recorded().frameDraws;
    ASSERT_EQ(all.size(), 3u);  // picture, banner, overlay
    EXPECT_EQ(all[0].texture, game->mTitle.mpBackTexture);
    EXPECT_EQ(all[0].source.right, 1280);
    EXPECT_EQ(all[0].source.bottom, 720);
    EXPECT_EQ(all[0].colour, COLOUR_OPAQUE_WHITE);
    EXPECT_EQ(Corner(all[0]).x, 0.0f);
    EXPECT_EQ(Corner(all[0]).y, 0.0f);
    EXPECT_EQ(all[1].texture, game->mTitle.mpBannerTexture);
    EXPECT_EQ(all[1].source.left, 0);
    EXPECT_EQ(all[1].source.right, 490);
    EXPECT_EQ(all[1].source.bottom, 64);
    EXPECT_EQ(Corner(all[1]).x, 395.0f);
    EXPECT_EQ(Corner(all[1]).y, 600.0f);
    EXPECT_EQ(all[1].centre.x, 0.0f);
}

TEST_F(TitleTest, BannerFallsTwoPerUpdateOnTheTitleAndOneElsewhere) {
    // Two title updates a picture: 253, 251, ... 101, then 255 again.
    Step();
    EXPECT_EQ(BannerColour(), AlphaColour(253));
    Step(76);
    EXPECT_EQ(BannerColour(), AlphaColour(101));
    Step();
    EXPECT_EQ(BannerColour(), AlphaColour(255));
    Step();
    EXPECT_EQ(BannerColour(), AlphaColour(253));

    EnterPlay();
    const int32_t reached = game->mTitle.mBannerAlpha;
    Step(10);
    EXPECT_EQ(game->mTitle.mBannerAlpha, reached - 10);
    // Back with K: the update's first call, then the title's own.
    Hold({KEY_K});
    ASSERT_EQ(game->mScene, SCENE_TITLE);
    EXPECT_EQ(BannerColour(), AlphaColour(reached - 12));
}

TEST_F(TitleTest, MusicPlaysUntilReturnAndComesBackWithK) {
    // On the title: played by both calls, so it repeats.
    EXPECT_EQ(MusicOfOneUpdate({}), "++");
    EXPECT_EQ(MusicOfOneUpdate({KEY_K}), "++");  // nothing to hear changes
    EXPECT_FALSE(game->mTitle.mbSoundStop);

    // RETURN stops it, and keeps it stopped without playing it again.
    EXPECT_EQ(MusicOfOneUpdate({KEY_RETURN}), "--");
    EXPECT_TRUE(game->mTitle.mbSoundStop);
    EXPECT_EQ(MusicOfOneUpdate({}), "--");

    // K during the fade-out: the first call still stops, the title's plays,
    // and with the fade-out ended the title stays and so does its music.
    EXPECT_EQ(MusicOfOneUpdate({KEY_K}), "-+");
    EXPECT_FALSE(game->mTitle.mbSoundStop);
    EXPECT_EQ(MusicOfOneUpdate({}), "++");
    EXPECT_EQ(game->mScene, SCENE_TITLE);

    // Stopped by RETURN, it stays silent through play.
    EnterPlay();
    EXPECT_EQ(MusicOfOneUpdate({}), "-");

    // K from play brings it back in the same update; with RETURN held as
    // well it stays silent.
    EXPECT_EQ(MusicOfOneUpdate({KEY_K}), "-+");
    EXPECT_EQ(game->mScene, SCENE_TITLE);
    EXPECT_EQ(MusicOfOneUpdate({KEY_K, KEY_RETURN}), "--");
    EXPECT_TRUE(game->mTitle.mbSoundStop);
}

TEST_F(TitleTest, NoUpdatePlaysTheMusicAndStopsItAgain) {
    // A play stopped again in the same update is heard for as long as the
    // mixer runs between the two calls: through every scene, with each key
    // the music listens to, an update calls one or the other.
    const struct {
        std::initializer_list<int32_t> keys;
        int updates;
    } tour[] = {
        {{}, 5},                 // the title
        {{KEY_RETURN}, 1},       // into the tutorial
        {{}, 150},               // the fade, the tutorial
        {{KEY_K}, 1},            // back on the title
        {{KEY_K, KEY_RETURN}, 1},
        {{}, 5},
        {{KEY_RETURN}, 1},
        {{}, 30},                // K during the fade-out: into play with
        {{KEY_K}, 1},            // the music on
        {{}, 100},
        {{KEY_RETURN}, 1},       // in play
        {{}, 10},
        {{plat::KEY_SPACE}, 1},  // the stage select
        {{KEY_RETURN}, 1},
        {{}, 150},
    };
    int update = 0;
    for (const auto& leg : tour) {
        for (int i = 0; i < leg.updates; ++i, ++update) {
            const std::string calls = MusicOfOneUpdate(leg.keys);
            ASSERT_EQ(calls.find("+-"), std::string::npos)
                << "update " << update << ": " << calls;
        }
    }
}
