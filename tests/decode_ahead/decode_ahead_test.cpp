// Decoding ahead: every picture of the folder is decoded on the workers while
// the game's thread takes them in an order of its own, waits for the ones in
// hand, and decodes itself what it asks for differently.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "sdl_backend.h"

namespace {

constexpr int PICTURES = 12;

std::mutex gMutex;
std::map<std::string, int> gDecodes;  // per path
std::thread::id gGameThread;
std::atomic<bool> gWorkerBeforeSetUp{false};

// A plain decode, counted per file; a worker notes whether SDL_image was
// set up before it began.
plat::DecodedPicture CountedDecode(const char* path, bool) {
    if (std::this_thread::get_id() != gGameThread &&
        (IMG_Init(0) & IMG_INIT_PNG) == 0)
        gWorkerBeforeSetUp = true;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        ++gDecodes[path];
    }
    return plat::DecodedPicture{IMG_Load(path), {}};
}

// Picture n is n + 1 pixels wide, so each tells which file it came from.
bool WritePictures(const std::string& folder) {
    bool written = true;
    for (int n = 0; n < PICTURES; ++n) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
            0, n + 1, 64, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_FillRect(s, nullptr, 0xFF000000u | Uint32(n));
        written &= IMG_SavePNG(s, (folder + "/p" + std::to_string(n) +
                                   ".png").c_str()) == 0;
        SDL_FreeSurface(s);
    }
    return written;
}

// A folder of pictures written by a child process: this one's libraries
// stay unused until decoding begins, as in the game. Each test runs in a
// process of its own, so each begins decoding afresh.
class DecodeAhead : public ::testing::Test {
protected:
    void SetUp() override {
        gGameThread = std::this_thread::get_id();
        char made[] = "/tmp/keldorain_decode_ahead_XXXXXX";
        ASSERT_NE(mkdtemp(made), nullptr);
        folder = made;
        const pid_t child = fork();
        if (child == 0) _exit(WritePictures(folder) ? 0 : 1);
        int status = 1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(status, 0) << "the pictures were written";
    }
    void TearDown() override {
        for (int n = 0; n < PICTURES; ++n) std::remove(path(n).c_str());
        rmdir(folder.c_str());
    }
    std::string path(int n) const {
        return folder + "/p" + std::to_string(n) + ".png";
    }
    int Decodes(int n) {
        std::lock_guard<std::mutex> lock(gMutex);
        return gDecodes[path(n)];
    }
    std::string folder;
};

TEST_F(DecodeAhead, EveryPictureComesOnceWholeToTheGameThread) {
    // From the smallest, which the workers reach last; every other one.
    for (int n = 0; n < PICTURES; n += 2) {
        plat::DecodedPicture picture =
            plat::TakeDecodedPicture(path(n), false, CountedDecode);
        ASSERT_NE(picture.surface, nullptr) << n;
        EXPECT_EQ(picture.surface->w, n + 1);
        SDL_FreeSurface(picture.surface);
    }
    // Taken twice, or in another layout: decoded again on this thread.
    for (bool argbOnly : {false, true}) {
        plat::DecodedPicture again =
            plat::TakeDecodedPicture(path(0), argbOnly, CountedDecode);
        ASSERT_NE(again.surface, nullptr);
        SDL_FreeSurface(again.surface);
    }
    plat::DropPicturesDecodedAhead();  // frees what nobody took

    EXPECT_FALSE(gWorkerBeforeSetUp) << "a worker ran before the set-up";
    for (int n = 0; n < PICTURES; ++n) {
        const int expected = n == 0 ? 3 : 1;
        EXPECT_LE(Decodes(n), expected) << n;
        if (n % 2 == 0) {
            EXPECT_GE(Decodes(n), expected) << n;
        }
    }
}

// Begun before any load, from the folder alone (as the game does before it
// makes its window): every load finds its own picture, decoded only once.
TEST_F(DecodeAhead, BegunFromTheFolderEachLoadTakesItsOwnPicture) {
    plat::DecodePicturesAhead(folder, false, CountedDecode);
    // Long enough for the workers to be well under way; on a busy machine
    // the loads may still decode some themselves.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int n = PICTURES - 1; n >= 0; --n) {
        plat::DecodedPicture picture =
            plat::TakeDecodedPicture(path(n), false, CountedDecode);
        ASSERT_NE(picture.surface, nullptr) << n;
        EXPECT_EQ(picture.surface->w, n + 1);
        SDL_FreeSurface(picture.surface);
        EXPECT_EQ(Decodes(n), 1) << n;
    }
    plat::DropPicturesDecodedAhead();
    EXPECT_FALSE(gWorkerBeforeSetUp) << "a worker ran before the set-up";
    // Nothing was decoded under a name no load uses.
    std::lock_guard<std::mutex> lock(gMutex);
    for (const auto& decoded : gDecodes) {
        bool named = false;
        for (int n = 0; n < PICTURES; ++n) named |= decoded.first == path(n);
        EXPECT_TRUE(named) << decoded.first;
    }
}

}  // namespace
