// What the fuzz targets share: a scratch folder laid out like the game's
// working directory, inputs written there as the files the game reads, and
// a check that stops the run on a broken rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Inputs longer than this are not tried: the game's files are small, and a
// huge declared size must be refused on its own, not by a huge input.
constexpr size_t MAX_INPUT_BYTES = 64 * 1024;

// Creates a scratch working directory (once) with the game's content
// subfolders and enters it; standard output goes to /dev/null.
void EnterScratchFolder();

// Writes the input as the file at `path`, relative to the scratch folder.
void WriteInput(const std::string& path, const uint8_t* data, size_t size);

[[noreturn]] inline void Broken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, rule);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(rule) \
    ((rule) ? (void)0 : fuzz::Broken(#rule, __FILE__, __LINE__))
