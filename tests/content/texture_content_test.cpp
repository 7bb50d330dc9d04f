// The shipped textures, loaded by the game's own texture loading through the
// SDL backend and drawn onto an off-screen picture: each has the size the
// game asks for, and every source rectangle the game draws from shows
// something. What is no usable picture is refused.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cgameframe.h"
#include "recordsprites.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int PICTURE_WIDTH = 1280;
constexpr int PICTURE_HEIGHT = 720;

// A device on SDL's software renderer over a surface: no display needed.
class OffscreenGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(0), 0);
        picture = SDL_CreateRGBSurfaceWithFormat(
            0, PICTURE_WIDTH, PICTURE_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(picture, nullptr);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(picture);
        ASSERT_NE(renderer, nullptr);
        device.renderer = std::make_shared<plat::RendererLife>(renderer);
        device.width = PICTURE_WIDTH;
        device.height = PICTURE_HEIGHT;
        device.software = true;
        sprite.device = &device;

        // The game reads its records at start: none of the machine's.
        setenv("XDG_DATA_HOME", "/nonexistent/keldorain-content-test", 1);
        game = std::make_unique<CGameFrame>();
        game->mpDevice = &device;
        game->LoadTextures();
    }
    void TearDown() override {
        game->mpDevice = nullptr;  // ours, not the frame's to release
        game.reset();
        device.renderer.reset();
        SDL_FreeSurface(picture);
        SDL_Quit();
    }

    // Draws one source rectangle at the top-left of a cleared picture and
    // counts the pixels that came out with any opacity.
    int VisiblePixels(plat::Texture* texture, const plat::Rect& source,
                      uint32_t clear = 0) {
        SDL_FillRect(picture, nullptr, clear);
        plat::Matrix origin;
        plat::MatrixTranslation(&origin, 0.0f, 0.0f, 0.0f);
        plat::SpriteBegin(&sprite);
        plat::SpriteSetTransform(&sprite, origin);
        plat::SpriteDraw(&sprite, texture, source, {0.0f, 0.0f, 0.0f},
                         0xFFFFFFFF);
        SDL_RenderFlush(device.renderer->Get());
        int visible = 0;
        for (int y = 0; y < source.bottom - source.top; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(picture->pixels) +
                y * picture->pitch);
            for (int x = 0; x < source.right - source.left; ++x)
                if (row[x] != clear) ++visible;
        }
        return visible;
    }

    SDL_Surface* picture = nullptr;
    plat::Device device;
    plat::Sprite sprite;
    std::unique_ptr<CGameFrame> game;
};

}  // namespace

TEST_F(OffscreenGame, EveryTextureLoadsAtTheSizeTheGameDrawsIt) {
    struct Size {
        const char* name;
        plat::Texture* texture;
        int width, height;  // the image's own size, as stored
    };
    const Size sizes[] = {
        {"Title", game->mTitle.mpBackTexture, 1280, 720},
        {"pTex", game->mPlayer.mpTexture, 64, 192},
        {"mapchip", game->mStage.mpMapChip, 128, 64},
        {"stamp", game->mPlayer.mpFootprintTexture, 256, 128},
        {"banner", game->mTitle.mpBannerTexture, 490, 64},
        {"Fade", game->mpFadeTexture, 1280, 720},
        {"stageSelect", game->mStageSelect.mpBackTexture, 1280, 720},
        {"No", game->mStageSelect.mpNumberTexture, 475, 100},
        {"RightKey", game->mStage.mpRightKey, 64, 64},
        {"LeftKey", game->mStage.mpLeftKey, 64, 64},
        {"UpKey", game->mStage.mpUpKey, 64, 64},
        {"DownKey", game->mStage.mpDownKey, 64, 64},
        {"time", game->mTimer.mpTexture, 704, 64},
        {"result", game->mResult.mpBackTexture, 1280, 720},
        {"record", game->mResult.mpRecordTexture, 320, 160},
    };
    for (const Size& s : sizes) {
        ASSERT_NE(s.texture, nullptr) << s.name;
        EXPECT_EQ(s.texture->imageWidth, s.width) << s.name;
        EXPECT_EQ(s.texture->imageHeight, s.height) << s.name;
    }
    EXPECT_NE(game->mStage.mpField2, nullptr);
}

TEST_F(OffscreenGame, EverySourceRectangleTheGameDrawsShowsSomething) {
    struct Drawn {
        std::string what;
        plat::Texture* texture;
        plat::Rect source;
    };
    std::vector<Drawn> drawn = {
        {"title picture", game->mTitle.mpBackTexture, {0, 0, 1280, 720}},
        {"banner", game->mTitle.mpBannerTexture, {0, 0, 490, 64}},
        {"standing", game->mPlayer.mpTexture, {0, 0, 64, 64}},
        {"walk 1", game->mPlayer.mpTexture, {0, 64, 64, 128}},
        {"walk 2", game->mPlayer.mpTexture, {0, 128, 64, 192}},
        {"wall", game->mStage.mpMapChip, {0, 0, 64, 64}},
        {"goal", game->mStage.mpMapChip, {64, 0, 128, 64}},
        {"footprint", game->mPlayer.mpFootprintTexture, {0, 0, 130, 128}},
        {"rare footprint", game->mPlayer.mpFootprintTexture,
         {130, 0, 256, 128}},
        {"stage select", game->mStageSelect.mpBackTexture, {0, 0, 1280, 720}},
        {"number 1", game->mStageSelect.mpNumberTexture, {0, 0, 50, 100}},
        {"number 2", game->mStageSelect.mpNumberTexture, {50, 0, 114, 100}},
        {"number 3", game->mStageSelect.mpNumberTexture, {115, 0, 205, 100}},
        {"number 4", game->mStageSelect.mpNumberTexture, {205, 0, 295, 100}},
        {"number 5", game->mStageSelect.mpNumberTexture, {295, 0, 385, 100}},
        {"number 6", game->mStageSelect.mpNumberTexture, {385, 0, 475, 100}},
        {"right key", game->mStage.mpRightKey, {0, 0, 64, 64}},
        {"left key", game->mStage.mpLeftKey, {0, 0, 64, 64}},
        {"up key", game->mStage.mpUpKey, {0, 0, 64, 64}},
        {"down key", game->mStage.mpDownKey, {0, 0, 64, 64}},
        {"separator", game->mTimer.mpTexture, {640, 0, 704, 64}},
        {"result picture", game->mResult.mpBackTexture, {0, 0, 1280, 720}},
        {"BEST", game->mResult.mpRecordTexture, RECORD_BEST_SOURCE},
        {"STEPS", game->mResult.mpRecordTexture, RECORD_STEPS_SOURCE},
        {"dash", game->mResult.mpRecordTexture, RECORD_DASH_SOURCE},
        {"NEW RECORD", game->mResult.mpRecordTexture, RECORD_NEW_SOURCE},
    };
    for (int d = 0; d < 10; ++d)
        drawn.push_back({"digit " + std::to_string(d), game->mTimer.mpTexture,
                         {64 * d, 0, 64 * d + 64, 64}});
    for (const Drawn& d : drawn)
        EXPECT_GT(VisiblePixels(d.texture, d.source), 0) << d.what;
}

TEST_F(OffscreenGame, ColourKeysClearWhatTheyShould) {
    // The key hints sit on opaque black, which their key makes clear: the
    // corners of each cap show nothing.
    for (plat::Texture* key : {game->mStage.mpRightKey, game->mStage.mpLeftKey,
                               game->mStage.mpUpKey, game->mStage.mpDownKey})
        EXPECT_EQ(VisiblePixels(key, {0, 0, 2, 2}), 0);
    // The fade covers everything with opaque black.
    const uint32_t white = 0xFFFFFFFF;
    SDL_FillRect(picture, nullptr, white);
    EXPECT_EQ(VisiblePixels(game->mpFadeTexture, {0, 0, 1280, 720}, white),
              1280 * 720);
}

// Only regular files are read, and only PNGs that declare at most 4096 on
// a side: anything else is simply absent, at once.
TEST_F(OffscreenGame, WhatIsNoPictureOfAUsableSizeIsNotLoaded) {
    char dir[] = "/tmp/keldorain-textures-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    auto png = [&](const char* name, int width, int height) {
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(
            0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        const std::string path = folder + "/" + name;
        EXPECT_EQ(IMG_SavePNG(image, path.c_str()), 0);
        SDL_FreeSurface(image);
        return path;
    };
    const std::string pipe = folder + "/pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const struct {
        std::string path;
        bool loads;
    } cases[] = {
        {png("widest.png", 4096, 1), true},
        {png("tallest.png", 1, 4096), true},
        {png("too-wide.png", 4097, 1), false},
        {png("too-tall.png", 1, 4097), false},
        {pipe, false},
        {folder, false},
    };
    alarm(30);  // a pipe that held the load up would hang here for good
    for (const auto& c : cases) {
        plat::Texture* texture = plat::LoadTexture(
            &device, c.path.c_str(), plat::TEXTURE_SIZE_OF_FILE,
            plat::TEXTURE_SIZE_OF_FILE, 0);
        EXPECT_EQ(texture != nullptr, c.loads) << c.path;
        plat::ReleaseTexture(texture);
    }
    alarm(0);
    std::filesystem::remove_all(folder);
}
