#include "cwavreader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr uint32_t ID_WAVE = plat::RiffId('W', 'A', 'V', 'E');
constexpr uint32_t ID_FMT = plat::RiffId('f', 'm', 't', ' ');
constexpr uint32_t ID_DATA = plat::RiffId('d', 'a', 't', 'a');
// The format block without its extra count: tag to bits per sample.
constexpr uint32_t FORMAT_HEAD_BYTES = 16;
constexpr uint32_t EXTRA_COUNT_BYTES = 2;
constexpr uint32_t FORMAT_BLOCK_BYTES = sizeof(plat::WaveFormat);

plat::WaveFormat* AllocateBlock(uint32_t extra) {
    return static_cast<plat::WaveFormat*>(
        ::operator new(FORMAT_BLOCK_BYTES + extra));
}

void FreeBlock(plat::WaveFormat** block) {
    ::operator delete(*block);
    *block = nullptr;
}

uint16_t LittleEndian16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}
}  // namespace

int32_t CWavReader::Open(const char* path) {
    Close();
    plat::RiffFile* opened = plat::RiffOpen(path);
    if (opened == nullptr) return WAV_FAIL;
    auto refuse = [&] {
        FreeBlock(&mpFormat);
        plat::RiffClose(opened);
        return WAV_FAIL;
    };

    if (!plat::RiffDescend(opened, &mRiff)) return refuse();
    if (mRiff.id != plat::RIFF_ID_RIFF || mRiff.formType != ID_WAVE)
        return refuse();
    plat::RiffChunk fmt = {};
    fmt.id = ID_FMT;
    if (!plat::RiffFindChunk(opened, &fmt, &mRiff)) return refuse();
    if (fmt.size < FORMAT_HEAD_BYTES) return refuse();
    uint8_t head[FORMAT_HEAD_BYTES];
    if (plat::RiffRead(opened, head, sizeof head) != sizeof head)
        return refuse();

    // PCM carries no extra bytes, whatever the chunk holds behind the head.
    uint16_t extra = 0;
    if (LittleEndian16(head) != plat::WAVE_TAG_PCM) {
        // The count and its bytes must lie inside the chunk, and the chunk
        // inside the file: a replaced file must not make us allocate more
        // than it holds.
        if (fmt.size < FORMAT_BLOCK_BYTES) return refuse();
        uint8_t count[EXTRA_COUNT_BYTES];
        if (plat::RiffRead(opened, count, sizeof count) != sizeof count)
            return refuse();
        extra = LittleEndian16(count);
        const uint64_t blockEnd =
            uint64_t(fmt.dataOffset) + FORMAT_BLOCK_BYTES + extra;
        if (FORMAT_BLOCK_BYTES + extra > fmt.size ||
            blockEnd > plat::RiffFileLength(opened))
            return refuse();
    }
    mpFormat = AllocateBlock(extra);
    std::memcpy(mpFormat, head, sizeof head);
    mpFormat->extraSize = extra;
    if (extra != 0 && plat::RiffRead(opened, mpFormat + 1, extra) != extra)
        return refuse();

    if (!plat::RiffAscend(opened, &fmt)) return refuse();
    mhFile = opened;
    return WAV_OK;
}

void CWavReader::FindData() {
    // The first chunk after the form type: "data" may come before "fmt ".
    if (plat::RiffSeek(mhFile, int32_t(mRiff.dataOffset + 4)) < 0) return;
    mData.id = ID_DATA;
    if (!plat::RiffFindChunk(mhFile, &mData, &mRiff)) {
        mData = {};
        return;
    }
    // A chunk may claim more than the file holds; the sound ends with the
    // file's bytes.
    const uint32_t held = plat::RiffFileLength(mhFile) - mData.dataOffset;
    mData.size = std::min(mData.size, held);
}

int32_t CWavReader::Read(uint32_t wanted, uint8_t* destination,
                         uint32_t* done) {
    *done = 0;
    plat::RiffReadBuffer buffer;
    if (!plat::RiffGetBuffer(mhFile, &buffer)) return WAV_FAIL;
    const uint32_t n = destination ? std::min(wanted, mData.size) : 0;
    mData.size -= n;

    // Straight out of the file's read buffer, refilling it as it empties.
    for (uint32_t copied = 0; copied < n;) {
        if (buffer.next == buffer.end &&
            (!plat::RiffRefillBuffer(mhFile, &buffer) ||
             buffer.next == buffer.end))
            return WAV_FAIL;
        const uint32_t run =
            std::min(n - copied, uint32_t(buffer.end - buffer.next));
        std::memcpy(destination + copied, buffer.next, run);
        buffer.next += run;
        copied += run;
    }
    if (!plat::RiffSetBuffer(mhFile, &buffer)) return WAV_FAIL;
    *done = n;
    return WAV_OK;
}

void CWavReader::Close() {
    plat::RiffClose(mhFile);
    mhFile = nullptr;
    if (mpFormat != nullptr) FreeBlock(&mpFormat);
}
