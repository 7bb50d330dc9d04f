// A player's machine at its worst: the content folder missing, or any one
// of its files missing, empty, cut short, replaced by garbage, by a pipe
// that a writer holds open or by a folder; no sound device. The game starts,
// runs the scenes on the keys, and what is missing is neither drawn nor
// heard.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cgameframe.h"
#include "fake_platform.h"
#include "fake_sound.h"
#include "scripted_game.h"

namespace fs = std::filesystem;

namespace {

const std::string kContent = "GameResource v1.2";

// Runs the test in a scratch working directory, back in the repository at
// the end.
class ScratchFolder {
public:
    ScratchFolder() : mHome(fs::current_path()) {
        char dir[] = "/tmp/keldorain-faults-XXXXXX";
        EXPECT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        fs::current_path(mDir);
    }
    ~ScratchFolder() {
        fs::current_path(mHome);
        fs::remove_all(mDir);
    }
    const fs::path& Home() const { return mHome; }

private:
    fs::path mHome;
    fs::path mDir;
};

// Every map and sound, linked from the repository's folder.
void LinkContent(const fs::path& home) {
    for (const char* sub : {"Map", "sound"}) {
        fs::create_directories(fs::path(kContent) / sub);
        for (const auto& entry : fs::directory_iterator(home / kContent / sub))
            fs::create_symlink(entry.path(),
                               fs::path(kContent) / sub / entry.path().filename());
    }
}

struct Scenes {
    std::vector<int32_t> visited;  // each scene once per visit
    int draws = 0;
    int sounds = 0;
};

// Title -> tutorial -> walk -> SPACE -> stage select -> stage `stage` -> walk
// -> K -> title, recording the scenes on the way.
Scenes PlayRound(ScriptedGame& run, int32_t stage) {
    Scenes seen;
    auto hold = [&](std::vector<int32_t> keys, int n) {
        for (int i = 0; i < n; ++i) {
            run.Step(keys);
            const int32_t scene = run.Game().mScene;
            if (seen.visited.empty() || seen.visited.back() != scene)
                seen.visited.push_back(scene);
            seen.draws += int(fake::Recorded().frameDraws.size());
            seen.sounds += int(fake::Recorded().soundCalls.size());
        }
    };
    hold({}, 5);
    hold({plat::KEY_RETURN}, 1);
    hold({}, 180);
    hold({plat::KEY_RIGHT}, 60);
    hold({plat::KEY_SPACE}, 1);
    hold({}, 20);
    for (int32_t i = 1; i < stage; ++i) {
        hold({plat::KEY_RIGHT}, 1);
        hold({}, 1);
    }
    hold({plat::KEY_RETURN}, 1);
    hold({}, 180);
    hold({plat::KEY_LEFT}, 60);
    hold({plat::KEY_K}, 1);
    hold({}, 20);
    return seen;
}

const std::vector<int32_t> kRoundScenes = {SCENE_TITLE, SCENE_PLAY, SCENE_SELECT,
                                           SCENE_PLAY, SCENE_TITLE};

TEST(NoContent, TheGameRunsOnTheKeysInBlackAndSilence) {
    ScratchFolder scratch;  // no "GameResource v1.2" here
    ScriptedGame run([] { fake::FailTexture(""); });
    const Scenes seen = PlayRound(run, 4);
    EXPECT_EQ(seen.visited, kRoundScenes);
    EXPECT_EQ(seen.draws, 0);
    EXPECT_EQ(seen.sounds, 0);
    EXPECT_EQ(fake::Recorded().lastClearColour, 0xFF000000u);
    // No map was ever read: every cell is still a wall.
    for (int32_t tile : run.Game().mStage.mTile) ASSERT_EQ(tile, TILE_WALL);
}

TEST(NoSoundDevice, TheGamePlaysOnSilently) {
    ScriptedGame run(fake::FailSoundDevice);
    EXPECT_EQ(run.Game().mSound.mpDSound, nullptr);
    const Scenes seen = PlayRound(run, 2);
    EXPECT_EQ(seen.visited, kRoundScenes);
    EXPECT_GT(seen.draws, 0);
    EXPECT_EQ(seen.sounds, 0);
}

// ---- one file of the folder broken ----

enum Fault {
    FAULT_MISSING,
    FAULT_EMPTY,
    FAULT_TRUNCATED,
    FAULT_GARBAGE,
    FAULT_PIPE,
    FAULT_FOLDER,
};
const char* const kFaultNames[] = {"Missing", "Empty", "Truncated",
                                   "Garbage", "Pipe",  "Folder"};

struct BrokenFile {
    std::string file;  // under the content folder
    Fault fault;
    int32_t stage;     // the stage to play; for a map, the one it belongs to
    plat::SoundBuffer* CSound::*sound;  // for a sound: the buffer it fills
};

// The write end of a pipe, open while it lives: a read that waits for the
// pipe's end would wait for good.
struct HeldWriter {
    int fd = -1;
    ~HeldWriter() {
        if (fd >= 0) close(fd);
    }
};

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)),
                       std::istreambuf_iterator<char>());
}

void Break(const fs::path& path, Fault fault, HeldWriter* writer) {
    const fs::path real = fs::read_symlink(path);
    fs::remove(path);
    if (fault == FAULT_MISSING) return;
    if (fault == FAULT_PIPE) {
        // The file's own bytes wait in the pipe, as many as it holds, so a
        // load that read pipes would find a whole map or sound there.
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        writer->fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer->fd, 0);
        const std::string bytes = FileBytes(real);
        ASSERT_GT(write(writer->fd, bytes.data(), bytes.size()), 0);
        return;
    }
    if (fault == FAULT_FOLDER) {
        fs::create_directory(path);
        return;
    }
    std::string bytes = FileBytes(real);
    if (fault == FAULT_EMPTY) bytes.clear();
    if (fault == FAULT_TRUNCATED) bytes.resize(bytes.size() / 2);
    if (fault == FAULT_GARBAGE) {
        uint32_t seed = 7;
        for (char& c : bytes) {
            seed = seed * 1103515245u + 12345u;
            c = char(seed >> 24);
        }
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<BrokenFile> AllBrokenFiles() {
    const std::vector<BrokenFile> files = {
        {u8"Map/チュートリアルステージ.txt", {}, 1, nullptr},
        {u8"Map/ステージ１.txt", {}, 1, nullptr},
        {u8"Map/ステージ２.txt", {}, 2, nullptr},
        {u8"Map/ステージ３.txt", {}, 3, nullptr},
        {u8"Map/ステージ４.txt", {}, 4, nullptr},
        {u8"Map/ステージ５.txt", {}, 5, nullptr},
        {u8"Map/ステージ６.txt", {}, 6, nullptr},
        {"sound/title.wav", {}, 1, &CSound::mpTitle},
        // footStep.wav is never heard: its buffer is replaced at start-up.
        {"sound/footStep.wav", {}, 1, nullptr},
        {"sound/footStep2.wav", {}, 1, &CSound::mpFootStep},
        {"sound/openDoor.wav", {}, 1, &CSound::mpOpenDoor},
        {"sound/closeDoor.wav", {}, 1, &CSound::mpCloseDoor},
        {"sound/doanobu.wav", {}, 1, &CSound::mpDoanobu},
    };
    std::vector<BrokenFile> cases;
    for (BrokenFile file : files)
        for (Fault fault : {FAULT_MISSING, FAULT_EMPTY, FAULT_TRUNCATED,
                            FAULT_GARBAGE, FAULT_PIPE, FAULT_FOLDER}) {
            file.fault = fault;
            cases.push_back(file);
        }
    return cases;
}

class OneBrokenFile : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(OneBrokenFile, TheGameStillRunsAndLeavesOutWhatIsBroken) {
    const BrokenFile& broken = GetParam();
    ScratchFolder scratch;
    LinkContent(scratch.Home());
    HeldWriter writer;
    Break(fs::path(kContent) / broken.file, broken.fault, &writer);

    Scenes seen;
    bool soundLoaded = false;
    size_t soundBytes = 0;
    {
        QuietStdout trace("trace.txt");
        // A pipe that held up a load would hang here for good: end the run.
        alarm(60);
        ScriptedGame run;
        seen = PlayRound(run, broken.stage);
        alarm(0);
        if (broken.sound != nullptr) {
            plat::SoundBuffer* buffer = run.Game().mSound.*broken.sound;
            soundLoaded = buffer != nullptr;
            if (soundLoaded) soundBytes = fake::SoundBytes(buffer).size();
        }
    }
    EXPECT_EQ(seen.visited, kRoundScenes);
    EXPECT_GT(seen.draws, 0);

    // The round loads two maps, and traces each it could open; the trace is
    // read once the game is gone and nothing of it is left buffered.
    const bool unopenable = broken.fault == FAULT_MISSING ||
                            broken.fault == FAULT_PIPE ||
                            broken.fault == FAULT_FOLDER;
    const bool isMap = broken.file.rfind("Map/", 0) == 0;
    // A map's trace is digits alone, and a garbled one may end mid-line.
    const std::string trace = FileBytes("trace.txt");
    int traced = 0;
    for (size_t at = trace.find("OK"); at != std::string::npos;
         at = trace.find("OK", at + 2))
        ++traced;
    EXPECT_EQ(traced, isMap && unopenable ? 1 : 2);

    if (broken.sound == nullptr) return;
    if (broken.fault == FAULT_TRUNCATED) {
        // The half the file still holds is played.
        const auto full = fs::file_size(scratch.Home() / kContent / broken.file);
        EXPECT_LT(soundBytes, full / 2);
    } else {
        EXPECT_FALSE(soundLoaded) << "a broken sound is not heard";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Content, OneBrokenFile, ::testing::ValuesIn(AllBrokenFiles()),
    [](const ::testing::TestParamInfo<BrokenFile>& info) {
        std::string name = std::to_string(info.index) + "_" +
                           kFaultNames[info.param.fault];
        return name;
    });

// ---- one texture missing: not drawn, everything else as usual ----

const char* const kTextures[] = {
    "Title.png",   "pTex.png",     "mapchip.png",   "stamp.png",
    "field2.png",  "banner.png",   "Fade.png",      "stageSelect.png",
    "No.png",      "RightKey.png", "LeftKey.png",   "UpKey.png",
    "DownKey.png", "time.png",     "result.png"};

const char* gFailing = nullptr;

class OneMissingTexture : public ::testing::TestWithParam<const char*> {};

TEST_P(OneMissingTexture, IsNeverDrawnAndTheGameRuns) {
    gFailing = GetParam();
    QuietStdout noTrace;
    ScriptedGame run([] { fake::FailTexture(std::string("/") + gFailing); });
    std::vector<int32_t> visited;
    const std::string suffix = std::string("/") + GetParam();
    int drawn = 0;
    auto hold = [&](std::vector<int32_t> keys, int n) {
        for (int i = 0; i < n; ++i) {
            run.Step(keys);
            if (visited.empty() || visited.back() != run.Game().mScene)
                visited.push_back(run.Game().mScene);
            drawn += int(fake::DrawsOf(suffix).size());
        }
    };
    // Through every scene: the tutorial to the result is too long here, so
    // the goal is given.
    hold({}, 5);
    hold({plat::KEY_RETURN}, 1);
    hold({plat::KEY_RIGHT}, 200);
    run.Game().mStage.mbGoalReached = true;
    hold({}, 200);
    hold({plat::KEY_RETURN}, 1);
    hold({}, 200);
    EXPECT_EQ(visited, (std::vector<int32_t>{SCENE_TITLE, SCENE_PLAY,
                                             SCENE_RESULT, SCENE_SELECT}));
    EXPECT_EQ(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Textures, OneMissingTexture, ::testing::ValuesIn(kTextures),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
