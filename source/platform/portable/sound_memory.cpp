/*
 * Backs sound buffers with plain byte vectors, so a lock is just a pointer into the vector.
 */
#include "sound_memory.h"

namespace plat {

std::vector<uint8_t> SilentBytes(const WaveFormat& format, uint32_t count) {
    return std::vector<uint8_t>(count, format.bitsPerSample == 8 ? 0x80 : 0);
}

SoundResult LockOwnBytes(std::vector<uint8_t>& bytes, uint32_t offset,
                         uint32_t count, void** region1, uint32_t* size1,
                         void** region2, uint32_t* size2) {
    // Summed in 64 bits, since a 32-bit offset + count could wrap to a small number and pass.
    if (uint64_t(offset) + count > bytes.size()) return SOUND_FAILED;
    *region1 = bytes.data() + offset;
    *size1 = count;
    *region2 = nullptr;
    *size2 = 0;
    return SOUND_OK;
}

}  // namespace plat
