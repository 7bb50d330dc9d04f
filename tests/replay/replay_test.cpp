// Every key script under scripts/ is played through the whole game and its
// update log compared line by line with the one checked in under logs/.
// KELDORAIN_REPLAY_REGENERATE=1 writes the logs instead (read their diff
// before committing them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scripted_game.h"

namespace fs = std::filesystem;

namespace {

const fs::path kReplayDir = KELDORAIN_REPLAY_DIR;

// The file stem serves as both parameter and test name, so a script "walk.keys" would run as test
// "walk" against "walk.log". GoogleTest accepts only letters, digits and underscores in such
// names.
std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kReplayDir / "scripts"))
        if (entry.path().extension() == ".keys")
            names.push_back(entry.path().stem().string());
    // Directory iteration order is unspecified; sorting keeps the test order the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened gives an empty list, which the test reports as a missing log.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Regenerating() {
    const char* value = std::getenv("KELDORAIN_REPLAY_REGENERATE");
    return value != nullptr && std::string(value) == "1";
}

class ReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayTest, LogMatchesTheCheckedInOne) {
    const fs::path script = kReplayDir / "scripts" / (GetParam() + ".keys");
    const fs::path log = kReplayDir / "logs" / (GetParam() + ".log");

    std::ifstream in(script);
    std::vector<KeyHold> holds;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(in, &holds, &error)) << script << ": " << error;

    std::vector<std::string> lines;
    {
        // Declared before the game, so it is destroyed after it: output from the game's teardown
        // is caught too, and standard output is back before the comparison reports.
        const QuietStdout noTrace;  // the map trace is not part of the log
        ScriptedGame run;
        for (const KeyHold& hold : holds)
            for (int64_t i = 0; i < hold.updates; ++i) {
                run.Step(hold.keys);
                lines.push_back(run.DescribeUpdate());
            }
    }

    // Comes before the log is read, so a new script with no log yet can have its first one
    // written.
    if (Regenerating()) {
        std::ofstream out(log);
        for (const std::string& line : lines) out << line << '\n';
        GTEST_SKIP() << "wrote " << log;
    }

    const std::vector<std::string> expected = ReadLines(log);
    ASSERT_FALSE(expected.empty()) << "no log at " << log;
    const size_t common = std::min(lines.size(), expected.size());
    for (size_t i = 0; i < common; ++i)
        ASSERT_EQ(lines[i], expected[i])
            << log << ":" << i + 1 << " is the first line that differs";
    ASSERT_EQ(lines.size(), expected.size()) << log << ": length differs";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReplayTest, ::testing::ValuesIn(ScriptNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
