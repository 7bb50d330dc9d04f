// The command line: what each option answers, on which stream, with which
// status; anything else plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cgameframe.h"
#include "commandline.h"
#include "contentroot.h"
#include "fake_platform.h"
#include "platform/psystem.h"

namespace {

// The two streams stay apart so that a test can tell an answer on standard output from a refusal
// on standard error.
struct Answer {
    int status;
    std::string out, err;
};

// Takes the options alone and puts the program's name in front, as argv has it: {"--version"} goes
// in as a count of 2. The vector is a copy, so a caller's table of cases stays as it was.
Answer Answered(std::vector<const char*> args) {
    args.insert(args.begin(), "keldorain");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Answer a;
    a.status = HandleCommandLine(int(args.size()), args.data());
    // Fetching the text also ends the capture. Both streams must be fetched on each call, since
    // googletest allows one capture per stream at a time.
    a.out = ::testing::internal::GetCapturedStdout();
    a.err = ::testing::internal::GetCapturedStderr();
    return a;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// "KELDORAIN 1.2.3\n": the name, then three dotted numbers, one line.
bool IsVersionLine(const std::string& text) {
    const std::string name = "KELDORAIN ";
    if (text.rfind(name, 0) != 0 || text.empty() || text.back() != '\n')
        return false;
    int numbers = 0;
    bool inNumber = false;
    // Stops short of the last character, the newline already checked; a newline any earlier is
    // refused below.
    for (size_t i = name.size(); i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // A number counts at its first digit, so "10.2.3" gives three, not four.
            numbers += inNumber ? 0 : 1;
            inNumber = true;
        } else if (c == '.' && inNumber) {
            inNumber = false;
        } else {
            return false;
        }
    }
    // A closing dot, as in "1.2.3.", also counts three numbers but leaves inNumber false. A
    // doubled dot has already failed in the loop.
    return numbers == 3 && inNumber;
}

TEST(CommandLine, NothingGivenThePlayerPlays) {
    const Answer a = Answered({});
    EXPECT_EQ(a.status, COMMAND_LINE_PLAY);
    EXPECT_EQ(a.out + a.err, "");
}

TEST(CommandLine, VersionIsOneLineOnStandardOutput) {
    const Answer a = Answered({"--version"});
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(IsVersionLine(a.out)) << a.out;
    EXPECT_EQ(a.err, "");
}

TEST(CommandLine, HelpGivesTheUsageTheKeysAndTheContentPlaces) {
    for (const char* option : {"--help", "-h"}) {
        const Answer a = Answered({option});
        EXPECT_EQ(a.status, 0) << option;
        EXPECT_EQ(a.err, "") << option;
        EXPECT_EQ(a.out.rfind("Usage: keldorain", 0), 0u) << option;
        // The space after K and G keeps them from matching the start of a longer word.
        for (const char* key : {"Arrow keys", "Return", "Space", "K ", "G ", "Esc"})
            EXPECT_TRUE(Has(a.out, key)) << key;
        // With the line's end included, a place that is only the beginning of a longer path does
        // not pass.
        for (const std::string& place : ContentPlacesHere())
            EXPECT_TRUE(Has(a.out, "  " + ShownPlace(place) + "\n")) << place;
    }
}

// A launcher's answer to the start-up question: the question is not asked,
// whatever its box would have said; without one it is asked as before.
TEST(CommandLine, FullscreenAndWindowAnswerTheQuestionInAdvance) {
    // Each option is paired with the opposite answer from the box, so a start that listened to the
    // box would fail its row.
    const struct {
        const char* option;  // null: none
        bool boxSaysYes;
        bool asked;
        bool fullScreen;
    } cases[] = {
        {nullptr, false, true, false},       {nullptr, true, true, true},
        {"--fullscreen", false, false, true}, {"--window", true, false, false},
    };
    for (const auto& c : cases) {
        const char* name = c.option != nullptr ? c.option : "(none)";
        std::vector<const char*> args;
        if (c.option != nullptr) args.push_back(c.option);
        // The option's answer outlives this call: the game constructed below is handed nothing,
        // yet follows it.
        const Answer a = Answered(args);
        EXPECT_EQ(a.status, COMMAND_LINE_PLAY) << name;
        EXPECT_EQ(a.out + a.err, "") << name;
        fake::Reset();
        // Set after the reset, which clears what the previous case recorded.
        fake::SetFullScreenAnswer(c.boxSaysYes);
        CGameFrame game;
        game.Construct();
        EXPECT_EQ(fake::Recorded().fullScreenAsked, c.asked) << name;
        EXPECT_EQ(game.mbFullScreen, c.fullScreen) << name;
        EXPECT_EQ(fake::Recorded().windowPlaced, !c.fullScreen) << name;
    }
    // A line without options takes back the last case's --window, which would otherwise answer for
    // games constructed later in this program.
    Answered({});
}

TEST(CommandLine, HelpNamesEachPlaceOnce) {
    // The double-click case: the working folder is the program's.
    std::error_code error;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(plat::ExecutableFolder(), error);
    ASSERT_FALSE(error);
    const Answer a = Answered({"--help"});
    // Restored before the checks below, because a failed ASSERT leaves the test at once and later
    // tests would run in the wrong folder.
    std::filesystem::current_path(before);
    // The lines between the places' heading and the records' line.
    const size_t from = a.out.find("in this order, in:\n");
    const size_t to = a.out.find("Best times are kept in");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::vector<std::string> named;
    std::istringstream lines(a.out.substr(from, to - from));
    std::string line;
    // Drops the rest of the heading, where the cut begins.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        EXPECT_EQ(std::count(named.begin(), named.end(), line), 0) << line;
        named.push_back(line);
    }
    // An empty list would pass the loop without comparing anything.
    EXPECT_GE(named.size(), 1u);
}

TEST(CommandLine, AnythingElseIsRefusedWithTheUsageOnStandardError) {
    const struct {
        std::vector<const char*> args;
        // The quotes are part of the searched text, so the same word unquoted in the usage does
        // not count.
        const char* named;  // the word the refusal names
    } cases[] = {
        {{"--bogus"}, "\"--bogus\""},
        {{"stage1"}, "\"stage1\""},
        {{"--version", "extra"}, "\"extra\""},
        {{"--help", "--version"}, "\"--version\""},
        {{"--fullscreen", "--window"}, "\"--window\""},
        {{"--window", "stage1"}, "\"stage1\""},
        {{"--full"}, "\"--full\""},
    };
    for (const auto& c : cases) {
        const Answer a = Answered(c.args);
        EXPECT_EQ(a.status, 2) << c.named;
        // For "--version extra" this shows that the whole line is judged before the version is
        // printed.
        EXPECT_EQ(a.out, "") << c.named;
        EXPECT_TRUE(Has(a.err, c.named)) << a.err;
        EXPECT_TRUE(Has(a.err, "Usage: keldorain")) << c.named;
    }
}

}  // namespace
