// The command line: what each option answers, on which stream, with which
// status; anything else plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandline.h"
#include "contentroot.h"

namespace {

struct Answer {
    int status;
    std::string out, err;
};

Answer Answered(std::vector<const char*> args) {
    args.insert(args.begin(), "keldorain");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Answer a;
    a.status = HandleCommandLine(int(args.size()), args.data());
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
    for (size_t i = name.size(); i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            numbers += inNumber ? 0 : 1;
            inNumber = true;
        } else if (c == '.' && inNumber) {
            inNumber = false;
        } else {
            return false;
        }
    }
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
        for (const char* key : {"Arrow keys", "Return", "Space", "K ", "G ", "Esc"})
            EXPECT_TRUE(Has(a.out, key)) << key;
        for (const std::string& place : ContentPlacesHere())
            EXPECT_TRUE(Has(a.out, "  " + ShownPlace(place) + "\n")) << place;
    }
}

TEST(CommandLine, AnythingElseIsRefusedWithTheUsageOnStandardError) {
    const struct {
        std::vector<const char*> args;
        const char* named;  // the word the refusal names
    } cases[] = {
        {{"--bogus"}, "\"--bogus\""},
        {{"stage1"}, "\"stage1\""},
        {{"--version", "extra"}, "\"extra\""},
        {{"--help", "--version"}, "\"--version\""},
    };
    for (const auto& c : cases) {
        const Answer a = Answered(c.args);
        EXPECT_EQ(a.status, 2) << c.named;
        EXPECT_EQ(a.out, "") << c.named;
        EXPECT_TRUE(Has(a.err, c.named)) << a.err;
        EXPECT_TRUE(Has(a.err, "Usage: keldorain")) << c.named;
    }
}

}  // namespace
