// The WAV reader on files a player may have replaced: what it accepts, what
// it refuses, and that it never reads or allocates past what the file holds.
#include <gtest/gtest.h>

#include <cstring>

#include "cwavreader.h"
#include "wav_fixture.h"

using wav::Bytes;
using wav::Chunk;
using wav::FormatBlock;
using wav::FormatHead;
using wav::Riff;
using wav::operator+;

namespace {

// Eight bytes, an even count, so a data chunk built from them has no pad. The tests below count on
// the number 8.
const Bytes kData = {1, 2, 3, 4, 5, 6, 7, 8};
const Bytes kPcmHead = FormatHead(wav::TAG_PCM, 2, 44100, 16);

// Opens as the sound loader does.
int32_t OpenAsLoader(CWavReader& reader, const Bytes& file) {
    return reader.Open(wav::WriteTemp(file).c_str());
}

// Call only after a successful Open, since mpFormat is dereferenced. The length comes from the
// block itself: the fixed part plus extraSize bytes, so an extra count wrongly kept for PCM shows
// up as a longer result.
Bytes FormatBytes(const CWavReader& reader) {
    const auto* raw = reinterpret_cast<const uint8_t*>(reader.mpFormat);
    return Bytes(raw, raw + sizeof(plat::WaveFormat) + reader.mpFormat->extraSize);
}

// Reads from wherever the last read stopped, so FindData must have run first. The result is cut to
// the count Read reported: with room for 16 and 8 bytes left it has 8, and none of the 0xEE
// filler.
Bytes ReadAll(CWavReader& reader, uint32_t room) {
    Bytes out(room, 0xEE);
    uint32_t done = 0;
    EXPECT_EQ(reader.Read(room, out.data(), &done), WAV_OK);
    out.resize(done);
    return out;
}

struct RefusedCase {
    // Becomes the test's name suffix, so it must be unique within its suite and hold no spaces or
    // punctuation.
    const char* name;
    Bytes file;
};

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, LeavesNoFileAndNoFormat) {
    CWavReader reader;
    EXPECT_EQ(OpenAsLoader(reader, GetParam().file), WAV_FAIL);
    EXPECT_EQ(reader.mhFile, nullptr);
    EXPECT_EQ(reader.mpFormat, nullptr);
}

// The three sizes are independent so that they can disagree: count is what the block says follows
// it, extraHeld what really does, claimed the size in the chunk header. The real body is 16 + 2 +
// extraHeld bytes.
Bytes NonPcmChunk(uint16_t count, size_t extraHeld, uint32_t claimed) {
    Bytes body = FormatHead(wav::TAG_ADPCM, 1, 22050, 4);
    wav::Put16(body, count);
    body.resize(body.size() + extraHeld, 0x55);
    return Chunk("fmt ", body, claimed);
}

// Each file breaks one rule. In NonPcmWithoutRoomForTheCount a reader that ignored the chunk's end
// would take the "da" of "data" as a count of 24932. NonPcmCountRunsPastTheChunk needs 16 + 2 + 6
// = 24 bytes in a chunk of 22. In NonPcmCountRunsPastTheFile the 60000 does fit the claimed chunk
// size, so only the file's real length can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Reader, RefusedFile,
    ::testing::Values(
        RefusedCase{"Empty", {}},
        RefusedCase{"NotRiff", Chunk("RIFX", Bytes{'W', 'A', 'V', 'E'})},
        RefusedCase{"NotWave", Riff(Chunk("fmt ", kPcmHead), "AVI ")},
        RefusedCase{"HeaderCutShort", Bytes{'R', 'I', 'F', 'F', 4, 0}},
        RefusedCase{"NoFmtChunk", Riff(Chunk("data", kData))},
        RefusedCase{"Fmt15Bytes",
                    Riff(Chunk("fmt ", Bytes(kPcmHead.begin(), kPcmHead.end() - 1)) +
                         Chunk("data", kData))},
        RefusedCase{"FmtClaimsMoreThanTheFile",
                    Riff(Chunk("fmt ", Bytes(kPcmHead.begin(), kPcmHead.begin() + 8),
                               16))},
        // Non-PCM: the extra count and its bytes must fit the chunk.
        RefusedCase{"NonPcmWithoutRoomForTheCount",
                    Riff(Chunk("fmt ", FormatHead(wav::TAG_ADPCM, 1, 22050, 4)) +
                         Chunk("data", kData))},
        RefusedCase{"NonPcmCountRunsPastTheChunk",
                    Riff(NonPcmChunk(6, 4, 22) + Chunk("data", kData))},
        RefusedCase{"NonPcmCountRunsPastTheFile",
                    Riff(NonPcmChunk(60000, 4, 0xFFFFFFF0))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, MissingFileIsRefused) {
    CWavReader reader;
    EXPECT_EQ(reader.Open("no/such/file.wav"), WAV_FAIL);
    EXPECT_EQ(reader.mhFile, nullptr);
}

struct AcceptedCase {
    const char* name;
    Bytes file;
    // At least 18 bytes: the 16-byte head and the extra count, which a 16-byte PCM chunk does not
    // hold and the reader must supply as zero.
    Bytes block;  // the format block the reader hands out
};

class AcceptedFile : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedFile, GivesTheFormatBlockAndTheData) {
    CWavReader reader;
    // These two must be ASSERTs: FormatBytes would follow a null mpFormat if Open had failed.
    ASSERT_EQ(OpenAsLoader(reader, GetParam().file), WAV_OK);
    ASSERT_NE(reader.mhFile, nullptr);
    EXPECT_EQ(FormatBytes(reader), GetParam().block);
    reader.FindData();
    EXPECT_EQ(reader.mData.size, kData.size());
    EXPECT_EQ(ReadAll(reader, uint32_t(kData.size())), kData);
    reader.Close();
    EXPECT_EQ(reader.mhFile, nullptr);
    EXPECT_EQ(reader.mpFormat, nullptr);
}

// Size must be at least 16, or the head itself is cut. 17 leaves half an extra count and makes the
// chunk odd, 18 a whole count, 21 a count and three bytes more.
Bytes PcmFmtOf(size_t size) {
    Bytes body = kPcmHead;
    body.resize(size, 0xFF);  // an extra count of 0xFFFF, ignored for PCM
    return Chunk("fmt ", body);
}
// Must stay below kPcmHead, as constants in one file are initialised from top to bottom.
const Bytes kPcmBlock = kPcmHead + Bytes{0, 0};
const Bytes kAdpcmBlock =
    FormatBlock(wav::TAG_ADPCM, 1, 22050, 4, Bytes{0xA1, 0xA2, 0xA3, 0xA4});

// The odd chunks test the pad: after the 5-byte LIST body, a reader that skipped 5 bytes instead
// of 6 would take the next id one byte early. In DataBeforeFmt, Open has already gone past the
// data when it finds the format, so FindData cannot just search onward from there.
INSTANTIATE_TEST_SUITE_P(
    Reader, AcceptedFile,
    ::testing::Values(
        AcceptedCase{"Fmt16Bytes", wav::PcmWav(2, 44100, 16, kData), kPcmBlock},
        AcceptedCase{"PcmFmt18BytesHasNoExtra",
                     Riff(PcmFmtOf(18) + Chunk("data", kData)), kPcmBlock},
        AcceptedCase{"PcmFmt21BytesHasNoExtra",
                     Riff(PcmFmtOf(21) + Chunk("data", kData)), kPcmBlock},
        AcceptedCase{"NonPcmKeepsItsExtraBytes",
                     Riff(Chunk("fmt ", kAdpcmBlock) + Chunk("data", kData)),
                     kAdpcmBlock},
        AcceptedCase{"FmtAfterAnOddListChunk",
                     Riff(Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}) +
                          Chunk("fmt ", kPcmHead) + Chunk("data", kData)),
                     kPcmBlock},
        AcceptedCase{"DataBeforeFmt",
                     Riff(Chunk("data", kData) + Chunk("fmt ", kPcmHead)),
                     kPcmBlock},
        AcceptedCase{"OddChunksAllRoundWithPads",
                     Riff(Chunk("junk", Bytes{9, 9, 9}) + PcmFmtOf(17) +
                          Chunk("odd ", Bytes{7}) + Chunk("data", kData)),
                     kPcmBlock}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, OpenStandsJustAfterAnOddFmtChunkAndItsPad) {
    CWavReader reader;
    ASSERT_EQ(OpenAsLoader(reader, Riff(PcmFmtOf(17) + Chunk("next", kData))),
              WAV_OK);
    plat::RiffChunk next = {};
    // Reads the chunk header at the file's current position, so it finds "next" only if Open
    // skipped the 17 bytes and the pad.
    ASSERT_TRUE(plat::RiffDescend(reader.mhFile, &next));
    EXPECT_EQ(next.id, plat::RiffId('n', 'e', 'x', 't'));
    EXPECT_EQ(next.size, kData.size());
}

TEST(Reader, AReadOfMoreThanRemainsCopiesWhatRemains) {
    CWavReader reader;
    ASSERT_EQ(OpenAsLoader(reader, wav::PcmWav(2, 44100, 16, kData)), WAV_OK);
    reader.FindData();
    Bytes out(100, 0xEE);
    uint32_t done = 0;
    ASSERT_EQ(reader.Read(3, out.data(), &done), WAV_OK);
    EXPECT_EQ(done, 3u);
    ASSERT_EQ(reader.Read(100, out.data() + 3, &done), WAV_OK);
    EXPECT_EQ(done, 5u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), kData);
    EXPECT_EQ(out[8], 0xEE) << "nothing written past what remained";
    // At the end of the data a read is still WAV_OK with a count of 0; it is not a failure.
    ASSERT_EQ(reader.Read(100, out.data(), &done), WAV_OK);
    EXPECT_EQ(done, 0u);
}

TEST(Reader, ADataChunkLongerThanTheFileEndsWithTheFile) {
    CWavReader reader;
    const Bytes file =
        Riff(Chunk("fmt ", kPcmHead) + Chunk("data", kData, 1000000));
    ASSERT_EQ(OpenAsLoader(reader, file), WAV_OK);
    reader.FindData();
    // FindData cuts the claimed 1000000 down to the 8 bytes present, which is why the large read
    // after it succeeds instead of running out of file.
    EXPECT_EQ(reader.mData.size, kData.size());
    EXPECT_EQ(ReadAll(reader, 1000000), kData);
}

TEST(Reader, NoDataChunkGivesASoundOfLengthZero) {
    CWavReader reader;
    ASSERT_EQ(OpenAsLoader(reader, Riff(Chunk("fmt ", kPcmHead) +
                                        Chunk("junk", kData))),
              WAV_OK);
    reader.FindData();
    EXPECT_EQ(reader.mData.size, 0u);
    EXPECT_TRUE(ReadAll(reader, 16).empty());
}

TEST(Reader, LongDataIsCopiedAcrossReadBufferRefills) {
    Bytes data(50000);
    // i * 7 alone repeats every 256 bytes and would hide a refill misplaced by a multiple of that.
    // The i / 251 term breaks the repeat: byte 0 is 0, byte 256 is 1.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + i / 251);
    CWavReader reader;
    ASSERT_EQ(OpenAsLoader(reader, wav::PcmWav(1, 8000, 8, data)), WAV_OK);
    reader.FindData();
    // Two reads, as for the two regions of a locked buffer.
    Bytes first = ReadAll(reader, 12345);
    // The second read asks for 50000 and gets the remaining 37655. The first needs its own
    // statement, because the operands of + may be evaluated in either order.
    EXPECT_EQ(first + ReadAll(reader, 50000), data);
}

TEST(Reader, AReadThatRunsOutOfFileFailsKeepingWhatItCopied) {
    CWavReader reader;
    ASSERT_EQ(OpenAsLoader(reader, wav::PcmWav(2, 44100, 16, kData)), WAV_OK);
    reader.FindData();
    reader.mData.size += 4;  // more than the file holds
    Bytes out(12, 0xEE);
    // Starts at neither 0 nor 8, so the 0 checked below must have been written by Read.
    uint32_t done = 99;
    EXPECT_EQ(reader.Read(12, out.data(), &done), WAV_FAIL);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), kData);
}

}  // namespace
