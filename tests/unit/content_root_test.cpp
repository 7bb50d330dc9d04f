// Where the content folder is looked for, which place wins, the paths built
// from it, and the program's end when it is nowhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cgameframe.h"
#include "contentroot.h"
#include "fake_platform.h"
#include "gamemain.h"

namespace fs = std::filesystem;

namespace {

using Places = std::vector<std::string>;

TEST(ContentPlaces, WorkingDirectoryThenProgramThenInstallThenDataFolder) {
    const struct {
        std::string executable, data;
        Places expected;
    } cases[] = {
        {"/usr/games", "/usr/share/games/keldorain",
         {"GameResource v1.2", "/usr/games/GameResource v1.2",
          "/usr/games/../share/games/keldorain/GameResource v1.2",
          "/usr/share/games/keldorain/GameResource v1.2"}},
        // What the platform cannot tell gives no place; where nothing is
        // installed (Windows) there is no installed layout either.
        {"", "/d", {"GameResource v1.2", "/d/GameResource v1.2"}},
        {"/e", "", {"GameResource v1.2", "/e/GameResource v1.2"}},
        {"", "", {"GameResource v1.2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentPlaces(c.executable, c.data), c.expected)
            << c.executable << " " << c.data;
}

// A scratch working directory with a program folder and a data folder in
// it; the root goes back to the repository's folder at the end.
class ContentRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        mHome = fs::current_path();
        char dir[] = "/tmp/keldorain-root-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        fs::create_directories(mDir / "run");
        fs::create_directories(mDir / "prefix" / "games");
        fs::current_path(mDir / "run");
    }
    void TearDown() override {
        fs::current_path(mHome);
        FindContentRoot({CONTENT_FOLDER});
        fs::remove_all(mDir);
    }

    Places Here() const {
        return ContentPlaces((mDir / "prefix" / "games").string(),
                             (mDir / "data").string());
    }
    // Makes the folder (or, with asFile, a plain file in its place).
    void Make(const std::string& place, bool asFile = false) {
        if (asFile) {
            std::ofstream(place) << "not a folder";
        } else {
            fs::create_directories(place);
        }
    }

    fs::path mHome;
    fs::path mDir;
};

TEST_F(ContentRootTest, TheFirstPlaceThatIsAFolderWinsAndPathsFollowIt) {
    const Places places = Here();
    const struct {
        std::vector<size_t> folders;  // which places exist as folders
        std::vector<size_t> files;    // which are plain files instead
        size_t winner;
    } cases[] = {
        {{0, 1, 2, 3}, {}, 0},
        {{1, 2, 3}, {}, 1},
        {{2, 3}, {}, 2},
        {{3}, {}, 3},
        {{3}, {0, 1}, 3},
    };
    for (const auto& c : cases) {
        for (size_t i : c.folders) Make(places[i]);
        for (size_t i : c.files) Make(places[i], true);
        ASSERT_TRUE(FindContentRoot(places)) << places[c.winner];
        EXPECT_EQ(ContentPath("sound/title.wav"),
                  places[c.winner] + "/sound/title.wav");
        for (const std::string& place : places) fs::remove_all(place);
    }
}

TEST_F(ContentRootTest, FoundNowhereTheRootStaysAsItWas) {
    Make(Here()[3]);
    ASSERT_TRUE(FindContentRoot(Here()));
    fs::remove_all(Here()[3]);
    EXPECT_FALSE(FindContentRoot(Here()));
    EXPECT_EQ(ContentPath("Map/x.txt"), Here()[3] + "/Map/x.txt");
}

TEST_F(ContentRootTest, FoundNowhereTheGameSaysWhereItLookedAndEndsWithOne) {
    // This program's own places: its folder, an install beside it and the
    // configured data folder; none may hold the content for this test.
    const Places places = ContentPlacesHere();
    for (const std::string& place : places)
        if (fs::is_directory(place)) GTEST_SKIP() << place << " exists";

    ::testing::internal::CaptureStderr();
    const int status = GameMain();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 1);
    const fake::Record& r = fake::Recorded();
    EXPECT_FALSE(r.fullScreenAsked) << "no window, no question";
    ASSERT_EQ(r.errorBoxes.size(), 1u);
    const std::string& box = r.errorBoxes[0];
    EXPECT_EQ(box.rfind("ERROR|The content folder was not found.", 0), 0u)
        << box;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_NE(err.find("content folder was not found"), std::string::npos);
    for (const std::string& place : places) {
        EXPECT_NE(box.find("\n" + ShownPlace(place)), std::string::npos)
            << place;
        EXPECT_NE(err.find("\"" + ShownPlace(place) + "\""), std::string::npos)
            << place;
    }
    // The working directory's place is shown in full.
    EXPECT_EQ(ShownPlace(CONTENT_FOLDER),
              (mDir / "run" / CONTENT_FOLDER).string());
}

}  // namespace

namespace {

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

// An emptied content folder plays on with nothing to show or hear: each
// picture, sound and map it goes without is named once, the way every one
// is, and a file that is there but unreadable says so instead.
TEST_F(ContentRootTest, EveryPieceTheGameGoesWithoutIsNamedOnce) {
    Make(CONTENT_FOLDER);
    Make(std::string(CONTENT_FOLDER) + "/texture");
    std::ofstream(std::string(CONTENT_FOLDER) + "/texture/Fade.png") << "no png";
    ASSERT_TRUE(FindContentRoot({CONTENT_FOLDER}));
    // The fake loads no files: the pictures it fails are the ones gone.
    fake::FailTexture("Title.png");
    fake::FailTexture("Fade.png");
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    {
        CGameFrame game;
        game.Construct();
        game.LoadTextures();
        game.StartStage(1);
        game.StartStage(2);
        game.StartStage(1);
    }
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const struct {
        const char* kind;
        const char* use;
        const char* path;
    } pieces[] = {
        {"picture", "shown", "texture/Title.png"},
        {"sound", "played", "sound/title.wav"},
        {"sound", "played", "sound/footStep2.wav"},
        {"map", "read", "Map/ステージ１.txt"},
        {"map", "read", "Map/ステージ２.txt"},
    };
    for (const auto& p : pieces) {
        const std::string line = std::string("keldorain: ") + p.kind + " \"" +
                                 ContentPath(p.path) + "\" is not " + p.use +
                                 ": its file is missing\n";
        EXPECT_EQ(Count(err, line), 1) << line << err;
    }
    EXPECT_EQ(Count(err, "keldorain: picture \"" + ContentPath("texture/Fade.png") +
                             "\" is not shown: its file holds no picture that "
                             "can be read\n"),
              1)
        << err;
    // 2 pictures, 6 sound files, 2 maps.
    EXPECT_EQ(Count(err, "\n"), 2 + 6 + 2) << err;
}
