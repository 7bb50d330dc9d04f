// WAV files built byte by byte, so a test can write exactly the file it means,
// broken ones included.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace wav {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t TAG_PCM = 1;
constexpr uint16_t TAG_ADPCM = 2;
constexpr uint16_t TAG_FLOAT = 3;
constexpr uint16_t TAG_EXTENSIBLE = 0xFFFE;

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v);
    Put16(b, v >> 16);
}
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// id, size (the body's own unless claimed), body, pad byte when odd.
inline Bytes Chunk(const char* id, const Bytes& body,
                   uint32_t claimed = UINT32_MAX) {
    Bytes b(id, id + 4);
    Put32(b, claimed == UINT32_MAX ? uint32_t(body.size()) : claimed);
    b = b + body;
    if (body.size() % 2) b.push_back(0);
    return b;
}

inline Bytes Riff(const Bytes& chunks, const char* form = "WAVE") {
    return Chunk("RIFF", Bytes(form, form + 4) + chunks);
}

// The 16 bytes every format block starts with.
inline Bytes FormatHead(uint16_t tag, uint16_t channels, uint32_t rate,
                        uint16_t bits) {
    const uint16_t align = uint16_t(channels * bits / 8);
    Bytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, bits);
    return b;
}

// A head with its extra count and extra bytes.
inline Bytes FormatBlock(uint16_t tag, uint16_t channels, uint32_t rate,
                         uint16_t bits, const Bytes& extra = {}) {
    Bytes b = FormatHead(tag, channels, rate, bits);
    Put16(b, uint32_t(extra.size()));
    return b + extra;
}

// WAVE_FORMAT_EXTENSIBLE's 22 extra bytes for a PCM or float sub-format.
inline Bytes ExtensibleExtra(uint16_t bits, uint16_t subTag) {
    Bytes b;
    Put16(b, bits);            // valid bits
    Put32(b, 0);               // channel mask
    Put32(b, subTag);          // the sub-format GUID, tag first
    const uint8_t rest[] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                            0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    return b + Bytes(rest, rest + sizeof rest);
}

inline Bytes PcmWav(uint16_t channels, uint32_t rate, uint16_t bits,
                    const Bytes& data) {
    return Riff(Chunk("fmt ", FormatHead(TAG_PCM, channels, rate, bits)) +
                Chunk("data", data));
}

// 16-bit samples, little-endian, as a data chunk holds them.
inline Bytes Samples16(const std::vector<int16_t>& samples) {
    Bytes b;
    for (int16_t s : samples) Put16(b, uint16_t(s));
    return b;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file of its own in the test's temporary folder.
inline std::string WriteTemp(const Bytes& bytes) {
    static int serial = 0;
    const std::string path = ::testing::TempDir() + "keldorain_wav_" +
                             std::to_string(::getpid()) + "_" +
                             std::to_string(serial++) + ".wav";
    WriteFile(path, bytes);
    return path;
}

}  // namespace wav
