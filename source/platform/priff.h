// Buffered reading of RIFF files (four-character id, 32-bit little-endian
// size, data padded to an even length), as the WAV reader calls it.
// Every call is harmless with a null file.
#pragma once

#include <cstdint>

namespace plat {

struct RiffFile;  // an open file with its read buffer

constexpr uint32_t RiffId(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 |
           uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t RIFF_ID_RIFF = RiffId('R', 'I', 'F', 'F');
constexpr uint32_t RIFF_ID_LIST = RiffId('L', 'I', 'S', 'T');

// One chunk as its header describes it.
struct RiffChunk {
    uint32_t id;
    uint32_t size;        // bytes of data, the pad byte not counted
    uint32_t formType;    // "RIFF" and "LIST" chunks only; their data starts with it
    uint32_t dataOffset;  // file offset of the data (of the form type, if any)
    uint32_t flags;
};

// The read buffer laid open: bytes [next, end) are the file's next bytes.
struct RiffReadBuffer {
    const uint8_t* next;
    const uint8_t* end;
};

// Opens `path` (bytes as stored) for buffered reading; null when it cannot.
RiffFile* RiffOpen(const char* path);
// The file's length in bytes, measured at open.
uint32_t RiffFileLength(const RiffFile* file);
// Reads the chunk header at the current position into `chunk` and stands at
// its data, after the form type of a "RIFF" or "LIST" chunk. True on success.
bool RiffDescend(RiffFile* file, RiffChunk* chunk);
// From the current position, skips chunks until one with chunk->id; fills
// `chunk` and stands at its data. Stops at the end of `parent`'s data (or of
// the file when parent is null); false when not found.
bool RiffFindChunk(RiffFile* file, RiffChunk* chunk, const RiffChunk* parent);
// Stands after `chunk` and its pad byte. True on success.
bool RiffAscend(RiffFile* file, const RiffChunk* chunk);
// Up to `count` bytes; the number read, fewer at the end of the file.
int32_t RiffRead(RiffFile* file, void* destination, int32_t count);
// Stands at `offset` from the start; the new position, or -1.
int32_t RiffSeek(RiffFile* file, int32_t offset);
// Direct access to the read buffer: fetch its state, consume bytes through
// `next`, refill it when next reaches end (after a refill at the end of the
// file no byte is left), and hand the state back. True on success.
bool RiffGetBuffer(RiffFile* file, RiffReadBuffer* buffer);
bool RiffRefillBuffer(RiffFile* file, RiffReadBuffer* buffer);
bool RiffSetBuffer(RiffFile* file, const RiffReadBuffer* buffer);
void RiffClose(RiffFile* file);

}  // namespace plat
