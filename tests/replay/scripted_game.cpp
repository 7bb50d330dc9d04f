/*
 * Turns a key script into a list of holds, and runs a real game on the fake platform one update at
 * a time. ParseKeyScript fills the holds, ScriptedGame::Step sets the fake's keys and runs a
 * frame, and DescribeUpdate then formats the game's state and that frame's sound calls as one
 * line. The fake platform is shared global state that each ScriptedGame resets, so two of them
 * cannot usefully run side by side. QuietStdout redirects the process's own descriptor,
 * independently of the game.
 */
#include "scripted_game.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "cgameframe.h"
#include "fake_platform.h"
#include "gamemain.h"

namespace {

struct KeyName {
    const char* name;
    int32_t key;
};
constexpr KeyName kKeyNames[] = {
    {"UP", plat::KEY_UP},         {"DOWN", plat::KEY_DOWN},
    {"LEFT", plat::KEY_LEFT},     {"RIGHT", plat::KEY_RIGHT},
    {"RETURN", plat::KEY_RETURN}, {"SPACE", plat::KEY_SPACE},
    {"K", plat::KEY_K},
};

// Indexed by the game's mScene; the range check in DescribeUpdate must grow with this table.
const char* const kSceneNames[] = {"title", "play", "select", "result"};

// Any fixed value will do: the footprint variants follow from it.
constexpr uint32_t REPLAY_CLOCK = 12345;

bool KeyCode(const std::string& name, int32_t* key) {
    for (const KeyName& k : kKeyNames)
        if (name == k.name) {
            *key = k.key;
            return true;
        }
    return false;
}

}  // namespace

// Appends to `out`, so on failure the holds from the lines before the bad one are still there.
bool ParseKeyScript(std::istream& in, std::vector<KeyHold>* out,
                    std::string* error) {
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        KeyHold hold;
        if (!(words >> hold.updates)) {
            // Reaching the end of the stream does not prove the line blank, since a lone "-" gets
            // there as well; hence the second check.
            if (words.eof() && line.find_first_not_of(" \t\r") == std::string::npos)
                continue;  // blank or comment only
            *error = "line " + std::to_string(lineNo) + ": no update count";
            return false;
        }
        if (hold.updates <= 0) {
            *error = "line " + std::to_string(lineNo) + ": count must be > 0";
            return false;
        }
        std::string word;
        bool none = false;
        while (words >> word) {
            int32_t key = 0;
            if (word == "-") {
                none = true;
            } else if (KeyCode(word, &key)) {
                hold.keys.push_back(key);
            } else {
                *error = "line " + std::to_string(lineNo) + ": unknown key " +
                         word;
                return false;
            }
        }
        // True when both or neither were given: "5" and "5 - UP" are refused, "5 UP" and "5 -"
        // pass.
        if (none == !hold.keys.empty()) {
            *error = "line " + std::to_string(lineNo) +
                     ": give keys or a single -";
            return false;
        }
        out->push_back(hold);
    }
    return true;
}

const char* SoundEntryName(const CGameFrame& game, const void* buffer) {
    const CSound& s = game.mSound;
    // mpFootStep holds the sound read from footStep2.wav.
    if (buffer == s.mpTitle) return "title";
    if (buffer == s.mpFootStep) return "footStep2";
    if (buffer == s.mpOpenDoor) return "openDoor";
    if (buffer == s.mpCloseDoor) return "closeDoor";
    if (buffer == s.mpDoanobu) return "doanobu";
    return "?";
}

QuietStdout::QuietStdout(const char* into) {
    // Text already buffered belongs to the old output, so it is flushed before the descriptor
    // changes.
    std::fflush(stdout);
    mSaved = dup(STDOUT_FILENO);
    const int out = open(into, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // If the file cannot be opened, output simply stays where it was.
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        close(out);
    }
}

QuietStdout::~QuietStdout() {
    // Flushed while the redirection still holds, or the buffered trace would come out on the
    // restored output.
    std::fflush(stdout);
    if (mSaved < 0) return;
    dup2(mSaved, STDOUT_FILENO);
    close(mSaved);
}

ScriptedGame::ScriptedGame(void (*breakMachine)()) {
    fake::Reset();
    fake::SetClock(REPLAY_CLOCK);
    // Runs after the reset, which would otherwise undo the faults, and before the game is built,
    // so that construction and loading meet them.
    if (breakMachine != nullptr) breakMachine();
    mGame = std::make_unique<CGameFrame>();
    mGame->Construct();
    mGame->LoadTextures();
}

// Defined here because the header only forward-declares CGameFrame, and unique_ptr needs the full
// type to delete it.
ScriptedGame::~ScriptedGame() = default;

void ScriptedGame::Step(const std::vector<int32_t>& keys) {
    if (keys != mHeld) {
        // Old keys are released before new ones are pressed, so a key in both lists ends up held.
        for (int32_t key : mHeld) fake::SetKey(key, false);
        for (int32_t key : keys) fake::SetKey(key, true);
        mHeld = keys;
    }
    // Kept to this update's calls, so a long run does not pile them up.
    fake::Recorded().soundCalls.clear();
    RunFrame(*mGame);
    ++mUpdates;
}

std::string ScriptedGame::DescribeUpdate() const {
    const CGameFrame& g = *mGame;
    int32_t time[TIME_DIGITS];
    g.mTimer.Digits(time);
    const int32_t* steps = g.mPlayer.mStepDigit;  // units first

    char line[256];
    // Step digits are printed from the highest index down: 42 steps, held as 2 4 0 0 0, reads
    // 00042. A line past 255 characters is cut short.
    std::snprintf(
        line, sizeof line,
        "%lld %s fade=%d%s%s stage=%d cursor=%d pos=%.2f,%.2f vel=%.2f,%.2f scroll=%.2f,%.2f "
        "time=%d%d:%d%d:%d%d steps=%d%d%d%d%d",
        static_cast<long long>(mUpdates),
        g.mScene >= 0 && g.mScene <= 3 ? kSceneNames[g.mScene] : "?",
        g.mFadeAlpha, g.mbFadeIn ? " in" : "", g.mbFadeOut ? " out" : "",
        g.mStage.mStageNo, g.mStageSelect.mSelect,
        g.mPlayer.mPos.x, g.mPlayer.mPos.y, g.mPlayer.mVelocity.x,
        g.mPlayer.mVelocity.y, g.mStage.mScrollX, g.mStage.mScrollY, time[0],
        time[1], time[2], time[3], time[4], time[5], steps[4], steps[3],
        steps[2], steps[1], steps[0]);
    std::string out = line;
    for (const fake::SoundCall& call : fake::Recorded().soundCalls) {
        out += call.op == fake::SOUND_OP_PLAY ? " play:" : " stop:";
        out += SoundEntryName(g, call.buffer);
    }
    return out;
}
