// The sound table and the play rules as the game hears them: start-up loads
// six files into buffers, and the frame, player and title play and stop them
// on a fake device whose clock moves one 60 Hz update per frame.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "csound.h"
#include "fake_sound.h"
#include "game_harness.h"
#include "play_rules.h"
#include "wav_fixture.h"

using namespace plat;
using wav::Bytes;

namespace {

// Sounds of 8000 one-byte frames a second, each of its own length and filled
// with its own byte, so a buffer tells which file it came from.
constexpr uint32_t RATE = 8000;
struct SoundFile {
    const char* name;
    uint32_t updates;  // its length, in 60 Hz updates
    uint8_t fill;
};
const SoundFile kFiles[] = {
    {"title.wav", 120, 0x11},   {"footStep.wav", 12, 0x22},
    {"footStep2.wav", 15, 0x33}, {"openDoor.wav", 30, 0x44},
    {"closeDoor.wav", 24, 0x55}, {"doanobu.wav", 6, 0x66},
};
Bytes DataOf(const SoundFile& f) {
    return Bytes(f.updates * RATE / 60, f.fill);
}
const SoundFile& File(const char* name) {
    for (const SoundFile& f : kFiles)
        if (std::string(f.name) == name) return f;
    throw std::logic_error(name);
}

// Runs `load` with `directory` as the working directory.
template <typename Load>
void Inside(const std::string& directory, Load load) {
    char here[PATH_MAX];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(directory.c_str()), 0);
    load();
    ASSERT_EQ(::chdir(here), 0);
}

std::string TempFolder(const std::string& name) {
    const std::string path = ::testing::TempDir() + "keldorain_" + name + "_" +
                             std::to_string(::getpid());
    ::mkdir(path.c_str(), 0755);
    return path;
}

// A working directory with "GameResource v1.2/sound/" holding the six files;
// the game reads its sounds there and everything else where the tests run.
class SoundFolder {
public:
    SoundFolder() : mRoot(TempFolder("sounds")) {
        const std::string sound = mRoot + "/GameResource v1.2/sound";
        ::mkdir((mRoot + "/GameResource v1.2").c_str(), 0755);
        ::mkdir(sound.c_str(), 0755);
        for (const SoundFile& f : kFiles)
            wav::WriteFile(sound + "/" + f.name,
                           wav::PcmWav(1, RATE, 8, DataOf(f)));
    }
    template <typename Load>
    void Inside(Load load) {
        ::Inside(mRoot, load);
    }

private:
    std::string mRoot;
};

SoundFolder& Folder() {
    static SoundFolder folder;
    return folder;
}

// ---- the sound table ----

class SoundTable : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
    void TearDown() override { sound.Release(); }
    void Init() {
        Folder().Inside([this] { sound.Init(nullptr); });
    }
    CSound sound;
};

TEST_F(SoundTable, StartUpLoadsTheSixFilesAndFootStep2TakesTheFootstepSlot) {
    Init();
    const WaveFormat out = fake::SoundOutputFormat();
    EXPECT_EQ(out.formatTag, WAVE_TAG_PCM);
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.samplesPerSec, 44100u);
    EXPECT_EQ(out.avgBytesPerSec, 176400u);
    EXPECT_EQ(out.blockAlign, 4);
    EXPECT_EQ(out.bitsPerSample, 16);

    EXPECT_EQ(fake::SoundBytes(sound.mpTitle), DataOf(File("title.wav")));
    EXPECT_EQ(fake::SoundBytes(sound.mpFootStep), DataOf(File("footStep2.wav")));
    EXPECT_EQ(fake::SoundBytes(sound.mpOpenDoor), DataOf(File("openDoor.wav")));
    EXPECT_EQ(fake::SoundBytes(sound.mpCloseDoor), DataOf(File("closeDoor.wav")));
    EXPECT_EQ(fake::SoundBytes(sound.mpDoanobu), DataOf(File("doanobu.wav")));
    // footStep.wav is loaded (its own buffer) and never heard; every sound
    // plays unpositioned.
    EXPECT_EQ(fake::LiveSoundBuffers(), 1 + 6);
    EXPECT_EQ(fake::SoundsPositioned(), 0);

    sound.Release();
    EXPECT_EQ(fake::LiveSoundBuffers(), 0) << "the device frees every buffer";
    EXPECT_EQ(sound.mpDSound, nullptr);
    EXPECT_EQ(sound.mpTitle, nullptr);
}

TEST_F(SoundTable, MissingFilesOrNoDeviceLeaveHarmlessEmptySlots) {
    for (bool device : {true, false}) {
        fake::Reset();
        if (!device) fake::FailSoundDevice();
        Inside(TempFolder("no_sounds"), [this] { sound.Init(nullptr); });
        EXPECT_EQ(sound.mpTitle, nullptr);
        EXPECT_EQ(sound.mpFootStep, nullptr);
        SoundPlay(sound.mpOpenDoor);
        SoundStop(sound.mpTitle);
        EXPECT_TRUE(fake::Recorded().soundCalls.empty());
        sound.Release();
        EXPECT_EQ(fake::LiveSoundBuffers(), 0);
    }
}

TEST_F(SoundTable, ALostBufferIsRestoredOnceThenLeftSilent) {
    const Bytes data = DataOf(File("openDoor.wav"));
    const std::string path = wav::WriteTemp(wav::PcmWav(1, RATE, 8, data));
    struct Case {
        int lostLocks;
        Bytes heard;
    } cases[] = {{1, data}, {2, Bytes(data.size(), 0)}};
    for (const Case& c : cases) {
        fake::Reset();
        sound.mpDSound = SoundCreateDevice();
        fake::LoseSoundLocks(c.lostLocks);
        sound.LoadWave(&sound.mpOpenDoor, path.c_str());
        EXPECT_EQ(fake::SoundBytes(sound.mpOpenDoor), c.heard) << c.lostLocks;
        EXPECT_EQ(fake::SoundsPositioned(), 0) << "switched off either way";
        sound.Release();
    }
}

TEST_F(SoundTable, AFileWithoutDataIsASilentSoundOfLengthZero) {
    const std::string path = wav::WriteTemp(wav::Riff(
        wav::Chunk("fmt ", wav::FormatHead(wav::TAG_PCM, 1, RATE, 8))));
    sound.mpDSound = SoundCreateDevice();
    sound.LoadWave(&sound.mpTitle, path.c_str());
    ASSERT_NE(sound.mpTitle, nullptr);
    EXPECT_TRUE(fake::SoundBytes(sound.mpTitle).empty());
    SoundPlay(sound.mpTitle);
    EXPECT_FALSE(fake::SoundPlaying(sound.mpTitle));
}

// ---- the play rules on the fake device ----

// What the fake would let be heard: the clock moves in steps of 10 ms, and
// each step mixes the frames every voice moved over in it.
class FakeRig {
public:
    explicit FakeRig(bool device) {
        fake::Reset();
        if (!device) fake::FailSoundDevice();
        mDevice = SoundCreateDevice();
    }
    ~FakeRig() { SoundReleaseDevice(mDevice); }

    SoundDevice* Device() const { return mDevice; }
    void Loaded(const std::vector<SoundBuffer*>& buffers,
                const std::vector<rules::Frames>& sounds) {
        mBuffers = buffers;
        mSounds = &sounds;
    }
    void Wait(int milliseconds) {
        ASSERT_EQ(milliseconds % STEP_MS, 0);
        for (int t = 0; t < milliseconds; t += STEP_MS) MixStep();
    }
    rules::Frames Output() const { return mOutput; }

private:
    static constexpr int STEP_MS = 10;
    static constexpr size_t STEP_FRAMES =
        rules::DEVICE_FRAMES_PER_SECOND * STEP_MS / 1000;
    static constexpr uint32_t FRAME_BYTES = sizeof(rules::Frame);

    void MixStep() {
        std::vector<bool> playing;
        std::vector<size_t> from;
        for (SoundBuffer* b : mBuffers) {
            playing.push_back(fake::SoundPlaying(b));
            from.push_back(fake::SoundPosition(b) / FRAME_BYTES);
        }
        fake::AdvanceSoundClock(STEP_MS * 1000);
        std::vector<int32_t> left(STEP_FRAMES), right(STEP_FRAMES);
        for (size_t v = 0; v < mBuffers.size(); ++v) {
            if (!playing[v]) continue;
            const rules::Frames& sound = (*mSounds)[v];
            // A voice that ran out in this step was heard to its end.
            const size_t to = fake::SoundPlaying(mBuffers[v])
                                  ? fake::SoundPosition(mBuffers[v]) / FRAME_BYTES
                                  : sound.size();
            for (size_t i = from[v]; i < to; ++i) {
                left[i - from[v]] += sound[i].left;
                right[i - from[v]] += sound[i].right;
            }
        }
        for (size_t i = 0; i < STEP_FRAMES; ++i)
            mOutput.push_back({int16_t(std::clamp(left[i], -32768, 32767)),
                               int16_t(std::clamp(right[i], -32768, 32767))});
    }

    SoundDevice* mDevice = nullptr;
    std::vector<SoundBuffer*> mBuffers;
    const std::vector<rules::Frames>* mSounds = nullptr;
    rules::Frames mOutput;
};

class FakePlayRules : public ::testing::TestWithParam<rules::PlayRule> {};

TEST_P(FakePlayRules, Hold) {
    EXPECT_EQ(rules::Play<FakeRig>(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(FakeSound, FakePlayRules,
                         ::testing::ValuesIn(rules::PlayRules()),
                         rules::RuleName());

TEST(ContentSounds, AllSixLoadWhole) {
    fake::Reset();
    CSound sound;
    sound.Init(nullptr);  // the game's own folder
    for (SoundBuffer* b : {sound.mpTitle, sound.mpFootStep, sound.mpOpenDoor,
                           sound.mpCloseDoor, sound.mpDoanobu})
        EXPECT_FALSE(fake::SoundBytes(b).empty());
    EXPECT_EQ(fake::LiveSoundBuffers(), 1 + 6);
    sound.Release();
}

// ---- the game's play sites ----

class GameSoundTest : public GameTest {
protected:
    void SetUp() override {
        fake::Reset();
        Folder().Inside([this] { Start(); });
    }

    // Frames with the sound clock moving along.
    void Run(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Step();
            fake::AdvanceSoundClock(fake::SOUND_MICROSECONDS_PER_UPDATE);
        }
    }
    void RunHolding(std::initializer_list<int32_t> keys, int n = 1) {
        for (int32_t k : keys) fake::SetKey(k, true);
        Run(n);
        for (int32_t k : keys) fake::SetKey(k, false);
    }
    void RunUntilScene(int32_t scene) {
        for (int i = 0; i < 200 && game->mScene != scene; ++i) Run();
        ASSERT_EQ(game->mScene, scene);
    }
    // Plays of `buffer` recorded from `from` on.
    int PlaysOf(const SoundBuffer* buffer, size_t from = 0) const {
        const auto& calls = fake::Recorded().soundCalls;
        int plays = 0;
        for (size_t i = from; i < calls.size(); ++i)
            plays += calls[i].op == fake::SOUND_OP_PLAY &&
                     calls[i].buffer == buffer;
        return plays;
    }
    // The update, counted from 1, whose frame played `buffer` first; 0 when
    // none of the next `updates` did.
    int UpdateThatPlays(const SoundBuffer* buffer, int updates) {
        for (int u = 1; u <= updates; ++u) {
            const size_t before = fake::Recorded().soundCalls.size();
            Run();
            if (PlaysOf(buffer, before) > 0) return u;
        }
        return 0;
    }
    void EnterPlay() {
        RunHolding({KEY_RETURN});
        RunUntilScene(SCENE_PLAY);
    }
    void EnterResult() {
        EnterPlay();
        game->mStage.mbGoalReached = true;  // as the collision step would
        RunUntilScene(SCENE_RESULT);
    }
    SoundBuffer* Sound(SoundBuffer* CSound::*slot) const {
        return game->mSound.*slot;
    }
};

TEST_F(GameSoundTest, OpenDoorRequestedEveryUpdateDoesNotRestartWhilePlaying) {
    SoundBuffer* door = Sound(&CSound::mpOpenDoor);
    fake::SetKey(KEY_RETURN, true);  // on the title: every update plays it
    uint32_t last = 0;
    for (int u = 1; u < 30; ++u) {
        Run();
        ASSERT_TRUE(fake::SoundPlaying(door)) << u;
        ASSERT_GT(fake::SoundPosition(door), last) << "restarted in " << u;
        last = fake::SoundPosition(door);
    }
    Run();  // update 30: its half second has run out
    EXPECT_FALSE(fake::SoundPlaying(door));
    Run();  // still requested: afresh from its beginning
    EXPECT_TRUE(fake::SoundPlaying(door));
    EXPECT_EQ(fake::SoundPosition(door), RATE / 60);
    fake::SetKey(KEY_RETURN, false);
}

TEST_F(GameSoundTest, CloseDoorOnThe25thFadeInUpdateIntoPlayAndSelect) {
    SoundBuffer* close = Sound(&CSound::mpCloseDoor);
    RunHolding({KEY_RETURN});
    RunUntilScene(SCENE_PLAY);  // the update of the change is the first
    EXPECT_EQ(UpdateThatPlays(close, 100) + 1, 25) << "into play";

    game->mStage.mbGoalReached = true;
    RunUntilScene(SCENE_RESULT);
    EXPECT_EQ(UpdateThatPlays(close, 100), 0) << "not into the result";

    RunHolding({KEY_RETURN});
    RunUntilScene(SCENE_SELECT);
    EXPECT_EQ(UpdateThatPlays(close, 100) + 1, 25) << "into the select";
}

TEST_F(GameSoundTest, NoCloseDoorWhenSpaceOrKLeavesPlay) {
    for (int32_t key : {KEY_SPACE, KEY_K}) {
        EnterPlay();
        Run(100);  // past the fade-in and its door
        RunHolding({key});
        EXPECT_EQ(UpdateThatPlays(Sound(&CSound::mpCloseDoor), 100), 0) << key;
    }
}

TEST_F(GameSoundTest, AFootstepSoundsOnThe25thMovingUpdate) {
    EnterPlay();
    Run(100);
    SoundBuffer* step = Sound(&CSound::mpFootStep);
    fake::SetKey(KEY_LEFT, true);
    EXPECT_EQ(UpdateThatPlays(step, 30), 25);
    EXPECT_EQ(UpdateThatPlays(step, 30), 25) << "and every 25th after";
    fake::SetKey(KEY_LEFT, false);
}

TEST_F(GameSoundTest, TheTitleSoundStoppedByReturnGoesOnWhereItStoppedAfterK) {
    SoundBuffer* title = Sound(&CSound::mpTitle);
    Run(30);
    ASSERT_TRUE(fake::SoundPlaying(title));
    RunHolding({KEY_RETURN});  // stopped in the update that starts the stage
    EXPECT_FALSE(fake::SoundPlaying(title));
    const uint32_t stoppedAt = fake::SoundPosition(title);
    EXPECT_GT(stoppedAt, 0u);
    RunUntilScene(SCENE_PLAY);
    Run(60);
    EXPECT_FALSE(fake::SoundPlaying(title));
    EXPECT_EQ(fake::SoundPosition(title), stoppedAt);

    fake::SetKey(KEY_K, true);
    Step();  // back on the title, played on without a stop
    EXPECT_TRUE(fake::SoundPlaying(title));
    EXPECT_EQ(fake::SoundPosition(title), stoppedAt);
    fake::SetKey(KEY_K, false);
}

}  // namespace
