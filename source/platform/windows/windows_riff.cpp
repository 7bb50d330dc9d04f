// RIFF files through WinMM's buffered file calls.
#include "windows_backend.h"  // before mmsystem.h, which needs its types

#include <mmsystem.h>

#include "platform/priff.h"

namespace plat {

// Made by RiffOpen and freed by RiffClose, which also closes the WinMM handle it owns.
struct RiffFile {
    HMMIO handle;
    uint32_t length;
    MMIOINFO info;  // the read buffer between RiffGetBuffer and RiffSetBuffer
};

}  // namespace plat

namespace {

MMCKINFO ToWinmm(const plat::RiffChunk& chunk) {
    MMCKINFO out = {};
    out.ckid = chunk.id;
    out.cksize = chunk.size;
    out.fccType = chunk.formType;
    out.dwDataOffset = chunk.dataOffset;
    out.dwFlags = chunk.flags;
    return out;
}

plat::RiffChunk FromWinmm(const MMCKINFO& chunk) {
    return {chunk.ckid, chunk.cksize, chunk.fccType, chunk.dwDataOffset,
            chunk.dwFlags};
}

// `end` is one past the last readable byte, so a caller that has moved `next` up to `end` must
// refill before reading on.
void Expose(const MMIOINFO& info, plat::RiffReadBuffer* buffer) {
    buffer->next = reinterpret_cast<const uint8_t*>(info.pchNext);
    buffer->end = reinterpret_cast<const uint8_t*>(info.pchEndRead);
}

// The cast only satisfies MMIOINFO, whose pointers are not const; RiffOpen opens files for reading
// alone.
HPSTR Writable(const uint8_t* next) {
    return reinterpret_cast<HPSTR>(const_cast<uint8_t*>(next));
}

}  // namespace

namespace plat {

RiffFile* RiffOpen(const char* path) {
    // Wide, so a name outside the system's code page still opens.
    std::wstring widePath = winplat::Utf16(path);
    HMMIO handle = mmioOpenW(&widePath[0], nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (handle == nullptr) return nullptr;
    // mmioSeek returns the new position, so seeking to the end gives the length; a failed seek
    // gives -1, kept as 0. The seek back lets the first descend start at byte 0.
    const LONG length = mmioSeek(handle, 0, SEEK_END);
    mmioSeek(handle, 0, SEEK_SET);
    return new RiffFile{handle, length < 0 ? 0u : uint32_t(length), {}};
}

uint32_t RiffFileLength(const RiffFile* file) {
    return file == nullptr ? 0 : file->length;
}

bool RiffDescend(RiffFile* file, RiffChunk* chunk) {
    if (file == nullptr) return false;
    MMCKINFO found = {};
    // With no parent and no search flag, this takes whatever chunk starts at the current position.
    if (mmioDescend(file->handle, &found, nullptr, 0) != MMSYSERR_NOERROR) {
        return false;
    }
    *chunk = FromWinmm(found);
    return true;
}

bool RiffFindChunk(RiffFile* file, RiffChunk* chunk, const RiffChunk* parent) {
    if (file == nullptr) return false;
    // `chunk` goes in holding the id to look for and comes back filled in; when nothing is found
    // it is left as it was.
    MMCKINFO wanted = ToWinmm(*chunk);
    MMCKINFO within = parent != nullptr ? ToWinmm(*parent) : MMCKINFO{};
    if (mmioDescend(file->handle, &wanted,
                    parent != nullptr ? &within : nullptr,
                    MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        return false;
    }
    *chunk = FromWinmm(wanted);
    return true;
}

bool RiffAscend(RiffFile* file, const RiffChunk* chunk) {
    if (file == nullptr) return false;
    MMCKINFO done = ToWinmm(*chunk);
    // The end is worked out from the chunk's data offset and size, padded to an even length:
    // offset 20 and size 15 lead to byte 36.
    return mmioAscend(file->handle, &done, 0) == MMSYSERR_NOERROR;
}

int32_t RiffRead(RiffFile* file, void* destination, int32_t count) {
    if (file == nullptr) return -1;
    return mmioRead(file->handle, static_cast<HPSTR>(destination), count);
}

int32_t RiffSeek(RiffFile* file, int32_t offset) {
    if (file == nullptr) return -1;
    return mmioSeek(file->handle, offset, SEEK_SET);
}

bool RiffGetBuffer(RiffFile* file, RiffReadBuffer* buffer) {
    if (file == nullptr ||
        mmioGetInfo(file->handle, &file->info, 0) != MMSYSERR_NOERROR) {
        return false;
    }
    Expose(file->info, buffer);
    return true;
}

bool RiffRefillBuffer(RiffFile* file, RiffReadBuffer* buffer) {
    if (file == nullptr) return false;
    // WinMM learns from `next` how much the caller has used. At the end of the file the call still
    // succeeds, with `next` equal to `end`.
    file->info.pchNext = Writable(buffer->next);
    if (mmioAdvance(file->handle, &file->info, MMIO_READ) !=
        MMSYSERR_NOERROR) {
        return false;
    }
    Expose(file->info, buffer);
    return true;
}

bool RiffSetBuffer(RiffFile* file, const RiffReadBuffer* buffer) {
    if (file == nullptr) return false;
    // Later reads and seeks go on from where the caller stopped in the buffer.
    file->info.pchNext = Writable(buffer->next);
    return mmioSetInfo(file->handle, &file->info, 0) == MMSYSERR_NOERROR;
}

void RiffClose(RiffFile* file) {
    if (file == nullptr) return;
    // This frees the read buffer too, so pointers from RiffGetBuffer die here.
    mmioClose(file->handle, 0);
    delete file;
}

}  // namespace plat
