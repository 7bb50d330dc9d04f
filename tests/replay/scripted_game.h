// A whole game on the fake platform driven by a key script, one update and
// picture at a time, with a line per update saying what the player would
// see and hear. Shared by the regression replays and the soak.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

class CGameFrame;

// One line of a key script: hold these keys (none: empty) for this many
// updates.
struct KeyHold {
    int64_t updates = 0;
    std::vector<int32_t> keys;
};

// Script lines are "N KEY KEY..." or "N -"; '#' starts a comment. KEY is one
// of UP DOWN LEFT RIGHT RETURN SPACE K. Returns false with the line number
// and reason in `error` on the first line that is not one of these.
bool ParseKeyScript(std::istream& in, std::vector<KeyHold>* out,
                    std::string* error);

// The sound table entry a buffer belongs to ("?" for none of them).
const char* SoundEntryName(const CGameFrame& game, const void* buffer);

// Sends standard output (the map trace) to /dev/null, or to the file
// `into`, while it lives.
class QuietStdout {
public:
    explicit QuietStdout(const char* into = "/dev/null");
    ~QuietStdout();
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int mSaved = -1;
};

class ScriptedGame {
public:
    // A fresh machine with a fixed clock, made faulty by `breakMachine` if
    // given, and a game built and loaded on it the way the program does it
    // (content from the working directory).
    explicit ScriptedGame(void (*breakMachine)() = nullptr);
    ~ScriptedGame();

    // Runs one update and picture with exactly `keys` held.
    void Step(const std::vector<int32_t>& keys);
    // The state after the last Step, and the sounds that update played or
    // stopped, as one line.
    std::string DescribeUpdate() const;
    int64_t Updates() const { return mUpdates; }
    CGameFrame& Game() { return *mGame; }

private:
    std::unique_ptr<CGameFrame> mGame;
    std::vector<int32_t> mHeld;
    int64_t mUpdates = 0;
};
