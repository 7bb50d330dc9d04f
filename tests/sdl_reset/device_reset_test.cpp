// A renderer that loses its textures (device reset, display change): the
// event loop loads every live texture again and the picture comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/pinput.h"
#include "sdl_backend.h"

namespace {

// Checks that a texture survives the renderer losing it. A software renderer draws into a 64 by 64
// surface in memory, so a test can read the resulting pixel straight from it. The loss is played
// by pushing SDL's reset event, and the reload happens while HandleWaitingMessage takes that
// event. Each test therefore loads a texture, calls Reset and then looks at the same Texture
// object again.
constexpr const char* TITLE = "GameResource v1.2/texture/Title.png";

class DeviceReset : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
        mpTarget = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        mDevice.renderer = std::make_shared<plat::RendererLife>(
            SDL_CreateSoftwareRenderer(mpTarget));
        ASSERT_NE(mDevice.renderer->Get(), nullptr);
    }
    void TearDown() override {
        // The software renderer draws into mpTarget, so this hold on it is dropped before the
        // surface is freed.
        mDevice.renderer.reset();
        SDL_FreeSurface(mpTarget);
        SDL_Quit();
    }

    // The top-left pixel after the whole texture is copied over black.
    uint32_t PictureOf(plat::Texture* texture) {
        SDL_Renderer* renderer = mDevice.renderer->Get();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture->texture, nullptr, nullptr);
        // SDL may queue draw calls; presenting carries them out, so the pixel read next is up to
        // date.
        SDL_RenderPresent(renderer);
        return static_cast<const uint32_t*>(mpTarget->pixels)[0];
    }

    // An ASSERT that fails in here leaves only this helper, and the calling test carries on.
    void Reset() {
        SDL_Event event{};
        event.type = SDL_RENDER_DEVICE_RESET;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        plat::WindowMessage message{};
        ASSERT_TRUE(plat::HandleWaitingMessage(&message));
        EXPECT_EQ(message.kind, plat::MESSAGE_OTHER);
    }

    SDL_Surface* mpTarget = nullptr;
    plat::Device mDevice;
};

TEST_F(DeviceReset, EveryTextureComesBackFromItsFile) {
    plat::Texture* title = plat::LoadTexture(&mDevice, TITLE, 1280, 720, 0);
    ASSERT_NE(title, nullptr);
    const uint32_t before = PictureOf(title);
    // The mask drops alpha. A black corner would look the same as the cleared background, and the
    // comparison after the reset would prove nothing.
    ASSERT_NE(before & 0xFFFFFF, 0u) << "the title's corner is not black";
    title->modulation = 0x80FFFFFF;  // as a fading draw leaves it

    Reset();

    ASSERT_NE(title->texture, nullptr);
    int width = 0, height = 0;
    EXPECT_EQ(SDL_QueryTexture(title->texture, nullptr, nullptr, &width, &height), 0);
    EXPECT_EQ(width, title->imageWidth);
    EXPECT_EQ(height, title->imageHeight);
    // A new SDL texture starts with full colour and alpha, so the remembered modulation has to
    // match that and not the 0x80 alpha set before.
    EXPECT_EQ(title->modulation, 0xFFFFFFFFu);
    EXPECT_EQ(PictureOf(title), before);
    plat::ReleaseTexture(title);
}

TEST_F(DeviceReset, ATextureWhoseFileIsGoneStaysEmpty) {
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / "keldorain-reset-title.png";
    std::filesystem::copy_file(TITLE, copy,
                               std::filesystem::copy_options::overwrite_existing);
    plat::Texture* gone =
        plat::LoadTexture(&mDevice, copy.c_str(), plat::TEXTURE_SIZE_OF_FILE,
                          plat::TEXTURE_SIZE_OF_FILE, 0);
    ASSERT_NE(gone, nullptr);
    std::filesystem::remove(copy);

    Reset();

    EXPECT_EQ(gone->texture, nullptr);
    EXPECT_EQ(gone->imageWidth, 0);  // so every draw of it draws nothing
    plat::ReleaseTexture(gone);
}

}  // namespace
