// RIFF file reading with a read buffer of our own, on every backend: over
// C standard I/O, the file opened by the platform's OpenFileForReading (wide
// paths on Windows, so a folder name outside the code page still opens).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/priff.h"
#include "platform/psystem.h"

namespace plat {

namespace {
constexpr uint32_t READ_BUFFER_BYTES = 8192;
constexpr uint32_t CHUNK_HEADER_BYTES = 8;
constexpr uint32_t FORM_TYPE_BYTES = 4;

uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
           uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Where a chunk ends once its pad byte is passed; 64 bits, as a hostile size
// near 2^32 must not wrap round to the start of the file.
uint64_t EndAfterPad(const RiffChunk& chunk) {
    return uint64_t(chunk.dataOffset) + chunk.size + (chunk.size & 1u);
}
}  // namespace

struct RiffFile {
    std::FILE* stream = nullptr;
    uint32_t length = 0;
    // buffer[0 .. valid) holds the file's bytes from bufferStart on; the
    // position is bufferStart + next.
    uint64_t bufferStart = 0;
    uint32_t valid = 0;
    uint32_t next = 0;
    uint8_t buffer[READ_BUFFER_BYTES];

    uint64_t Position() const { return bufferStart + next; }

    bool SeekTo(uint64_t offset) {
        if (offset > INT32_MAX) return false;
        if (offset >= bufferStart && offset <= bufferStart + valid) {
            next = uint32_t(offset - bufferStart);
        } else {
            // Read lazily: the next read fills the buffer from here.
            bufferStart = offset;
            valid = 0;
            next = 0;
        }
        return true;
    }

    // Fills the buffer from the position on; false on a read error.
    bool Refill() {
        bufferStart = Position();
        next = 0;
        valid = 0;
        if (std::fseek(stream, long(bufferStart), SEEK_SET) != 0) return false;
        valid = uint32_t(std::fread(buffer, 1, sizeof buffer, stream));
        return std::ferror(stream) == 0;
    }

    uint32_t Read(uint8_t* destination, uint32_t count) {
        uint32_t done = 0;
        while (done < count) {
            if (next == valid && (!Refill() || valid == 0)) break;
            const uint32_t n = std::min(count - done, valid - next);
            std::memcpy(destination + done, buffer + next, n);
            next += n;
            done += n;
        }
        return done;
    }

    bool ReadChunkHeader(RiffChunk* chunk) {
        uint8_t header[CHUNK_HEADER_BYTES];
        if (Read(header, sizeof header) != sizeof header) return false;
        RiffChunk read{};
        read.id = LittleEndian32(header);
        read.size = LittleEndian32(header + 4);
        read.dataOffset = uint32_t(Position());
        if (read.id == RIFF_ID_RIFF || read.id == RIFF_ID_LIST) {
            uint8_t form[FORM_TYPE_BYTES];
            if (Read(form, sizeof form) != sizeof form) return false;
            read.formType = LittleEndian32(form);
        }
        *chunk = read;
        return true;
    }

    // A buffer state handed in from outside must point into the valid bytes.
    bool TakeNext(const RiffReadBuffer* state) {
        if (state->next < buffer || state->next > buffer + valid) return false;
        next = uint32_t(state->next - buffer);
        return true;
    }
    void GiveState(RiffReadBuffer* state) const {
        state->next = buffer + next;
        state->end = buffer + valid;
    }
};

RiffFile* RiffOpen(const char* path) {
    if (path == nullptr) return nullptr;
    std::FILE* stream = OpenFileForReading(path);
    if (stream == nullptr) return nullptr;
    auto* file = new RiffFile;
    file->stream = stream;
    long length = -1;
    if (std::fseek(stream, 0, SEEK_END) == 0) length = std::ftell(stream);
    file->length = length < 0 ? 0 : uint32_t(std::min<long>(length, INT32_MAX));
    return file;
}

uint32_t RiffFileLength(const RiffFile* file) {
    return file ? file->length : 0;
}

bool RiffDescend(RiffFile* file, RiffChunk* chunk) {
    return file && chunk && file->ReadChunkHeader(chunk);
}

bool RiffFindChunk(RiffFile* file, RiffChunk* chunk, const RiffChunk* parent) {
    if (file == nullptr || chunk == nullptr) return false;
    const uint32_t wanted = chunk->id;
    const uint64_t end = parent ? uint64_t(parent->dataOffset) + parent->size
                                : uint64_t(file->length);
    // Every pass moves on by at least a header, so the search ends.
    while (file->Position() + CHUNK_HEADER_BYTES <= end) {
        RiffChunk found;
        if (!file->ReadChunkHeader(&found)) return false;
        if (found.id == wanted) {
            *chunk = found;
            return true;
        }
        if (!file->SeekTo(EndAfterPad(found))) return false;
    }
    return false;
}

bool RiffAscend(RiffFile* file, const RiffChunk* chunk) {
    return file && chunk && file->SeekTo(EndAfterPad(*chunk));
}

int32_t RiffRead(RiffFile* file, void* destination, int32_t count) {
    if (file == nullptr || destination == nullptr || count <= 0) return 0;
    return int32_t(file->Read(static_cast<uint8_t*>(destination),
                              uint32_t(count)));
}

int32_t RiffSeek(RiffFile* file, int32_t offset) {
    if (file == nullptr || offset < 0 || !file->SeekTo(uint64_t(offset)))
        return -1;
    return offset;
}

bool RiffGetBuffer(RiffFile* file, RiffReadBuffer* buffer) {
    if (file == nullptr || buffer == nullptr) return false;
    file->GiveState(buffer);
    return true;
}

bool RiffRefillBuffer(RiffFile* file, RiffReadBuffer* buffer) {
    if (file == nullptr || buffer == nullptr || !file->TakeNext(buffer))
        return false;
    const bool read = file->Refill();
    file->GiveState(buffer);
    return read;
}

bool RiffSetBuffer(RiffFile* file, const RiffReadBuffer* buffer) {
    return file && buffer && file->TakeNext(buffer);
}

void RiffClose(RiffFile* file) {
    if (file == nullptr) return;
    std::fclose(file->stream);
    delete file;
}

}  // namespace plat
