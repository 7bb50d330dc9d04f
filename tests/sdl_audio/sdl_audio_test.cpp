// The SDL sound device on SDL's "disk" driver: the mixed output lands in a
// file, read back here, so the play rules are checked on what would be heard.
// The device runs in real time, so tests wait on the wall clock; every check
// is on the order and content of the output, never on exact timing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "csound.h"
#include "play_rules.h"
#include "platform/psound.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_audio_convert.h"
#include "wav_fixture.h"

using wav::Bytes;
using wav::operator+;

namespace {

using rules::Frame;
using rules::Frames;

Bytes BytesOf(const Frames& frames) {
    std::vector<int16_t> samples;
    for (const Frame& f : frames) {
        samples.push_back(f.left);
        samples.push_back(f.right);
    }
    return wav::Samples16(samples);
}

// The SDL device on the disk driver, or on a driver that does not exist;
// its stream writes to `firstFile` when one is given.
class DiskRig {
public:
    explicit DiskRig(bool device, const char* firstFile = nullptr)
        : mbDevice(device) {
        std::string test =
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        mPath = ::testing::TempDir() + "keldorain_disk_audio_" +
                std::to_string(::getpid()) + "_" + test + ".raw";
        setenv("SDL_AUDIODRIVER", device ? "disk" : "no-such-driver", 1);
        setenv("SDL_DISKAUDIOFILE", firstFile ? firstFile : mPath.c_str(), 1);
        mDevice = plat::SoundCreateDevice();
        EXPECT_NE(mDevice, nullptr);
    }
    ~DiskRig() {
        plat::SoundReleaseDevice(mDevice);
        std::remove(mPath.c_str());
    }

    plat::SoundDevice* Device() const { return mDevice; }
    void Loaded(const std::vector<plat::SoundBuffer*>&,
                const std::vector<Frames>&) {}
    static void Wait(int milliseconds) { SDL_Delay(Uint32(milliseconds)); }
    // Closes the device and reads what it played; nothing when there was no
    // device to write the file.
    Frames Output() {
        plat::SoundReleaseDevice(mDevice);
        mDevice = nullptr;
        std::ifstream in(mPath, std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        Frames frames(raw.size() / sizeof(Frame));
        if (!frames.empty())
            std::memcpy(frames.data(), raw.data(), frames.size() * sizeof(Frame));
        return frames;
    }

protected:
    std::string mPath;
    bool mbDevice;

private:
    plat::SoundDevice* mDevice = nullptr;
};

// A stream that first fails and then opens: the rule plays sounds made
// before on the stream opened after. Its first file is one that the disk
// driver opens and whose first write fails, as when a sound server ends (a
// stream lost), or one it cannot open at all, as when the server is not up
// yet (no stream at start). Once the sounds are loaded, the next stream
// writes to the rig's file.
constexpr char kFullFile[] = "/dev/full";
constexpr char kNoFile[] = "/nonexistent-keldorain/audio.raw";

template <const char* kFirstFile>
class StreamLaterRig : public DiskRig {
public:
    explicit StreamLaterRig(bool device) : DiskRig(device, kFirstFile) {}
    void Loaded(const std::vector<plat::SoundBuffer*>&,
                const std::vector<Frames>&) {
        if (!mbDevice) return;
        setenv("SDL_DISKAUDIOFILE", mPath.c_str(), 1);
        struct stat info {};
        for (int i = 0; i < 500 && stat(mPath.c_str(), &info) != 0; ++i) {
            plat::KeepSoundDevicesOpen();
            Wait(20);
        }
        ASSERT_EQ(stat(mPath.c_str(), &info), 0) << "the stream opened";
    }
};
using ReopenedDiskRig = StreamLaterRig<kFullFile>;
using LateDiskRig = StreamLaterRig<kNoFile>;

class DiskPlayRules : public ::testing::TestWithParam<rules::PlayRule> {};

TEST_P(DiskPlayRules, Hold) {
    EXPECT_EQ(rules::Play<DiskRig>(GetParam()), "");
}
TEST_P(DiskPlayRules, HoldOnAStreamOpenedAgain) {
    EXPECT_EQ(rules::Play<ReopenedDiskRig>(GetParam()), "");
}
TEST_P(DiskPlayRules, HoldOnAStreamThatOpensLate) {
    EXPECT_EQ(rules::Play<LateDiskRig>(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(SdlSound, DiskPlayRules,
                         ::testing::ValuesIn(rules::PlayRules()),
                         rules::RuleName());

class DiskAudio : public ::testing::Test {
protected:
    DiskRig rig{true};
};

TEST_F(DiskAudio, ASoundLoadedFromItsFileByTheGamePlaysItsBytes) {
    const Frames ramp = rules::Ramp(8820);
    const std::string path =
        wav::WriteTemp(wav::PcmWav(2, 44100, 16, BytesOf(ramp)));
    CSound sound;
    sound.mpDSound = rig.Device();
    sound.LoadWave(&sound.mpOpenDoor, path.c_str());
    ASSERT_NE(sound.mpOpenDoor, nullptr);
    plat::SoundPlay(sound.mpOpenDoor);
    DiskRig::Wait(400);

    const std::vector<Frames> runs = rules::SoundingRuns(rig.Output());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0] == ramp);
}

TEST_F(DiskAudio, EveryContentSoundIsInAFormatTheDevicePlays) {
    CSound sound;
    sound.Init(nullptr);  // a second device next to the test's own
    // A buffer exists only for a format the device converts.
    for (plat::SoundBuffer* b : {sound.mpTitle, sound.mpFootStep,
                                 sound.mpOpenDoor, sound.mpCloseDoor,
                                 sound.mpDoanobu})
        EXPECT_NE(b, nullptr);
    sound.Release();
}

// A sound the device will not play is named on standard error, with why;
// one without a format its loader has named already.
TEST_F(DiskAudio, ARefusedSoundIsNamedWithTheReason) {
    const Bytes adpcm = wav::FormatBlock(2, 1, 22050, 4, Bytes{0, 0});
    const struct {
        const plat::WaveFormat* format;
        std::string said;
    } cases[] = {
        {reinterpret_cast<const plat::WaveFormat*>(adpcm.data()),
         "keldorain: sound \"sound/odd.wav\" is not played: its format is "
         "not one this game plays\n"},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(plat::SoundCreateBuffer(rig.Device(), c.format, 64,
                                          "sound/odd.wav"),
                  nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    }
}

// Sounds played while no stream can open go on into nothing: one that
// ended meanwhile is not heard once a stream opens, and one still playing
// goes on from where it has got to, not from its start.
TEST(LateStream, PlaysOnlyWhatIsStillPlayingWhenItOpens) {
    LateDiskRig rig(true);
    const Frames shortSound = rules::Ramp(2205);  // 50 ms
    Frames longSound;  // 10 s: its left channel counts 64-frame steps
    for (int i = 0; i < 441000; ++i)
        longSound.push_back({int16_t(i / 64 + 1), 7});
    plat::SoundBuffer* shortBuffer = rules::Load(rig.Device(), shortSound);
    plat::SoundBuffer* longBuffer = rules::Load(rig.Device(), longSound);
    plat::SoundPlay(shortBuffer);
    plat::SoundPlay(longBuffer);
    DiskRig::Wait(300);
    rig.Loaded({}, {});
    DiskRig::Wait(300);

    const std::vector<Frames> runs = rules::SoundingRuns(rig.Output());
    ASSERT_EQ(runs.size(), 1u);
    for (const Frame& f : runs[0]) ASSERT_EQ(f.right, 7) << "only the long one";
    // 300 ms unheard are more than 200 steps.
    EXPECT_GT(runs[0].front().left, 200);
}

// No device opens: the game plays silent, says so once however often the
// device is tried, and every call on its sounds is harmless.
TEST(NoAudioDevice, TheGameStartsSilentSaysSoOnceAndEveryCallIsHarmless) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    CSound sound;
    sound.Init(nullptr);
    plat::SoundPlay(sound.mpTitle);
    // Past the first try after the failed start.
    for (int i = 0; i < 75; ++i) {
        plat::KeepSoundDevicesOpen();
        SDL_Delay(20);
    }
    plat::SoundStop(sound.mpTitle);
    plat::SoundPlay(sound.mpFootStep);
    sound.Release();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "keldorain: no sound device could be opened (Audio target "
              "'no-such-driver' not available); the game plays silent until "
              "one can\n");
}

// ---- conversion of the file's samples to the device format ----

struct ConversionCase {
    const char* name;
    Bytes block;   // format block with its extra bytes
    Bytes frame;   // one frame as the file holds it; the sound repeats it
    int frames;    // in the file
    int expectedFrames;
    Frame expected;  // every frame away from the edges
    int tolerance;   // resampling loses a little gain
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

Bytes Block(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
            const Bytes& extra = {}) {
    return wav::FormatBlock(tag, channels, rate, bits, extra);
}
Bytes Le(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }
Bytes Float32(float v) {
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}
Bytes Float64(double v) {
    Bytes b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
}

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, GivesTheSignalAtTheDeviceRate) {
    const ConversionCase& c = GetParam();
    Bytes data;
    for (int i = 0; i < c.frames; ++i) data = data + c.frame;
    const auto* format = reinterpret_cast<const plat::WaveFormat*>(c.block.data());
    ASSERT_TRUE(plat::CanConvertToDevice(*format));
    std::vector<int16_t> samples;
    ASSERT_TRUE(plat::ConvertToDevice(*format, data.data(),
                                      uint32_t(data.size()), &samples));
    const int frames = int(samples.size() / 2);
    EXPECT_NEAR(frames, c.expectedFrames, 1);
    // The resampler's filter rings at the ends; the middle is the signal.
    for (int i = 64; i < frames - 64; ++i) {
        ASSERT_NEAR(samples[2 * i], c.expected.left, c.tolerance) << i;
        ASSERT_NEAR(samples[2 * i + 1], c.expected.right, c.tolerance) << i;
    }
}

const Bytes kExtensiblePcm16 = wav::ExtensibleExtra(16, wav::TAG_PCM);
const Bytes kExtensibleFloat = wav::ExtensibleExtra(32, wav::TAG_FLOAT);

INSTANTIATE_TEST_SUITE_P(
    SdlSound, Conversion,
    ::testing::Values(
        ConversionCase{"Pcm16StereoAsItIs", Block(1, 2, 44100, 16),
                       Le({0x34, 0x12, 0x00, 0xF0}), 1000, 1000,
                       {0x1234, -4096}, 0},
        ConversionCase{"Pcm16MonoToBothSides", Block(1, 1, 44100, 16),
                       Le({0x00, 0x20}), 1000, 1000, {0x2000, 0x2000}, 1},
        ConversionCase{"Pcm8At22050", Block(1, 1, 22050, 8), Le({0xC0}), 1000,
                       2000, {0x4000, 0x4000}, 40},
        ConversionCase{"Pcm24", Block(1, 2, 44100, 24),
                       Le({0xFF, 0x00, 0x40, 0xFF, 0x00, 0xC0}), 1000, 1000,
                       {0x4000, -0x4000}, 1},
        ConversionCase{"Pcm32", Block(1, 1, 44100, 32),
                       Le({0, 0, 0, 0x40}), 1000, 1000, {0x4000, 0x4000}, 1},
        ConversionCase{"Float32At48000", Block(3, 2, 48000, 32),
                       Float32(0.5f) + Float32(-0.25f), 4800, 4410,
                       {16384, -8192}, 40},
        ConversionCase{"Float64", Block(3, 1, 44100, 64), Float64(0.5), 1000,
                       1000, {16384, 16384}, 1},
        ConversionCase{"ExtensiblePcm", Block(0xFFFE, 2, 44100, 16, kExtensiblePcm16),
                       Le({0x00, 0x10, 0x00, 0x20}), 1000, 1000,
                       {0x1000, 0x2000}, 1},
        ConversionCase{"ExtensibleFloat", Block(0xFFFE, 1, 44100, 32, kExtensibleFloat),
                       Float32(0.25f), 1000, 1000, {8192, 8192}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedFormat {
    const char* name;
    Bytes block;
};

void PrintTo(const RefusedFormat& c, std::ostream* out) { *out << c.name; }

class UnplayableFormat : public ::testing::TestWithParam<RefusedFormat> {};

// A sound that resampling would blow up past what memory holds: a 2 MB file
// at 1 Hz would want hundreds of gigabytes. At 100 Hz a small one converts.
TEST(Conversion, OfASoundTooLargeOnceResampledIsRefused) {
    const struct {
        uint32_t rate, bytes;
        bool converts;
    } cases[] = {{1, 2000000, false}, {100, 512, true}};
    for (const auto& c : cases) {
        const Bytes block = Block(1, 1, c.rate, 16);
        const Bytes data(c.bytes, 0x11);
        std::vector<int16_t> samples;
        EXPECT_EQ(plat::ConvertToDevice(
                      *reinterpret_cast<const plat::WaveFormat*>(block.data()),
                      data.data(), c.bytes, &samples),
                  c.converts)
            << c.rate;
        EXPECT_EQ(samples.empty(), !c.converts) << c.rate;
    }
}

TEST_P(UnplayableFormat, IsRefused) {
    const auto* format =
        reinterpret_cast<const plat::WaveFormat*>(GetParam().block.data());
    EXPECT_FALSE(plat::CanConvertToDevice(*format));
    const Bytes data(64, 0x11);
    std::vector<int16_t> samples;
    EXPECT_FALSE(plat::ConvertToDevice(*format, data.data(), 64, &samples));
    EXPECT_TRUE(samples.empty());
}

Bytes WithBlockAlign(Bytes block, uint16_t align) {
    block[12] = uint8_t(align);
    block[13] = uint8_t(align >> 8);
    return block;
}
Bytes ForeignGuid() {
    Bytes extra = wav::ExtensibleExtra(16, wav::TAG_PCM);
    extra.back() ^= 1;
    return extra;
}

INSTANTIATE_TEST_SUITE_P(
    SdlSound, UnplayableFormat,
    ::testing::Values(
        RefusedFormat{"Adpcm", Block(2, 1, 22050, 4, Le({0, 0}))},
        RefusedFormat{"Pcm12Bits", Block(1, 1, 44100, 12)},
        RefusedFormat{"Float16Bits", Block(3, 1, 44100, 16)},
        RefusedFormat{"NoChannels", Block(1, 0, 44100, 16)},
        RefusedFormat{"NineChannels", Block(1, 9, 44100, 16)},
        RefusedFormat{"RateZero", Block(1, 2, 0, 16)},
        RefusedFormat{"BlockAlignWrong", WithBlockAlign(Block(1, 2, 44100, 16), 3)},
        RefusedFormat{"ExtensibleTooShort", Block(0xFFFE, 2, 44100, 16, Le({16, 0}))},
        RefusedFormat{"ExtensibleForeignGuid",
                      Block(0xFFFE, 2, 44100, 16, ForeignGuid())}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
