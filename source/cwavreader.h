// Takes a RIFF WAVE file apart for the sound loader: the format block of its
// "fmt " chunk, then the bytes of its "data" chunk, copied as they are.
#pragma once

#include <cstdint>

#include "platform/priff.h"
#include "platform/psound.h"

// Results of the reader; the loader tests only for a negative one.
constexpr int32_t WAV_OK = 0;
constexpr int32_t WAV_FAIL = int32_t(0x80004005);

class CWavReader {
public:
    // Checks the RIFF header and copies the format block into mpFormat. On
    // success mhFile stands just after the "fmt " chunk; on failure no file
    // is open and no block is held.
    int32_t Open(const char* path);
    // Finds the "data" chunk from the first chunk on, into mData; without one
    // the sound is silent and of length 0.
    void FindData();
    // Copies the next bytes of the data chunk, at most what remains.
    int32_t Read(uint32_t wanted, uint8_t* destination, uint32_t* done);
    // Closes the file and frees the format block.
    void Close();
    // One record per load; it owns its file and block until closed.
    CWavReader() = default;
    CWavReader(const CWavReader&) = delete;
    CWavReader& operator=(const CWavReader&) = delete;
    ~CWavReader() { Close(); }

    plat::WaveFormat* mpFormat = nullptr;
    plat::RiffFile* mhFile = nullptr;
    plat::RiffChunk mData = {};  // its size is what is left to read
    plat::RiffChunk mRiff = {};
};
