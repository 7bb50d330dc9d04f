// The kept best runs: what beats what, how two sets meet, the text they are
// kept in, the store's saving at the goal on the fake's file, and what the
// result screen and the stage select show of them.
#include <string>

#include "commandline.h"
#include "crecords.h"
#include "fake_records.h"
#include "recordsprites.h"
#include "screens_harness.h"

namespace {

constexpr const char* HEAD = "KELDORAIN records 1\n";

std::string FileOf(const std::string& lines) {
    return HEAD + lines + "end\n";
}

CRecords Parsed(const std::string& text) {
    CRecords records;
    EXPECT_TRUE(records.Parse(text.data(), text.size())) << text;
    return records;
}

// A stage's record as "updates/steps", "-" for none.
std::string Shown(const CRecords& records, int32_t stage) {
    if (!records.Has(stage)) return "-";
    return std::to_string(records.Best(stage).updates) + "/" +
           std::to_string(records.Best(stage).steps);
}

std::string AllShown(const CRecords& records) {
    std::string text;
    for (int32_t stage = 0; stage < RECORD_STAGES; ++stage)
        text += (stage ? " " : "") + Shown(records, stage);
    return text;
}

}  // namespace

TEST(Records, LessTimeWinsThenFewerSteps) {
    struct Case {
        RecordRun run, than;
        bool better;
    };
    const Case cases[] = {
        {{100, 50}, {101, 10}, true},   // a single update sooner beats steps
        {{101, 10}, {100, 50}, false},
        {{100, 49}, {100, 50}, true},   // same time, fewer steps
        {{100, 50}, {100, 50}, false},  // a tie keeps the first
        {{100, 51}, {100, 50}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRecords::IsBetter(c.run, c.than), c.better)
            << c.run.updates << "/" << c.run.steps << " vs " << c.than.updates
            << "/" << c.than.steps;
        CRecords records;
        EXPECT_TRUE(records.Offer(3, c.than));  // the first run always sets it
        EXPECT_EQ(records.Offer(3, c.run), c.better);
        const RecordRun& kept = c.better ? c.run : c.than;
        EXPECT_EQ(Shown(records, 3), std::to_string(kept.updates) + "/" +
                                         std::to_string(kept.steps));
    }
    CRecords records;
    EXPECT_FALSE(records.Offer(-1, {1, 1}));
    EXPECT_FALSE(records.Offer(RECORD_STAGES, {1, 1}));
    EXPECT_EQ(AllShown(records), "- - - - - - -");
}

TEST(Records, MergeKeepsTheBetterOfEachStage) {
    const CRecords mine =
        Parsed(FileOf("stage 0 500 40\nstage 1 900 80\nstage 2 700 70\n"));
    const CRecords theirs =
        Parsed(FileOf("stage 1 800 90\nstage 2 700 60\nstage 5 300 30\n"));
    CRecords merged = mine;
    merged.Merge(theirs);
    EXPECT_EQ(AllShown(merged), "500/40 800/90 700/60 - - 300/30 -");
    CRecords other = theirs;
    other.Merge(mine);
    EXPECT_EQ(AllShown(other), AllShown(merged));
}

TEST(Records, TextRoundTripsAndLaterLinesArePassedOver) {
    CRecords records;
    records.Offer(0, {3725, 42});
    records.Offer(6, {2147483647, 1});
    std::string text = "what was there before";
    records.Format(&text);
    EXPECT_EQ(text, FileOf("stage 0 3725 42\nstage 6 2147483647 1\n"));
    EXPECT_EQ(AllShown(Parsed(text)), AllShown(records));

    struct Case {
        const char* what;
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"no stage yet", FileOf(""), "- - - - - - -"},
        {"a later version with lines of its own",
         "KELDORAIN records 7\nplayer someone\nstage 2 10 3 extra\n"
         "stage 2 20 4\nstage 9 5 5\nmedal 2 gold\nend\n",
         "- - 20/4 - - - -"},
        {"a stage twice keeps the better", FileOf("stage 4 90 9\nstage 4 80 9\n"),
         "- - - - 80/9 - -"},
        {"lines that are not whole stage lines",
         FileOf("stage 1 -5 3\nstage 1 5\nstage 1 99999999999 1\nstage x 1 1\n"
                "stage  1 1 1\nstage 1 1 1 \n"),
         "- - - - - - -"},
        {"CR LF line ends", "KELDORAIN records 1\r\nstage 3 60 7\r\nend\r\n",
         "- - - 60/7 - - -"},
        {"no time or no steps is no run",
         FileOf("stage 1 0 5\nstage 2 5 0\nstage 3 1 1\n"), "- - - 1/1 - - -"},
        // What an editor may do to it.
        {"a byte-order mark", "\xEF\xBB\xBF" + FileOf("stage 1 100 10\n"),
         "- 100/10 - - - - -"},
        {"empty lines after the end", FileOf("stage 1 100 10\n") + "\n\r\n\n",
         "- 100/10 - - - - -"},
        {"no line break after the end", "KELDORAIN records 1\nstage 1 100 10\nend",
         "- 100/10 - - - - -"},
        // Cut short: the whole lines before the cut are kept.
        {"cut inside the end", "KELDORAIN records 1\nstage 1 100 10\nen",
         "- 100/10 - - - - -"},
        {"cut inside a stage line",
         "KELDORAIN records 1\nstage 1 100 10\nstage 2 300 3",
         "- 100/10 - - - - -"},
    };
    for (const Case& c : cases) {
        CRecords read;
        EXPECT_TRUE(read.Parse(c.text.data(), c.text.size())) << c.what;
        EXPECT_EQ(AllShown(read), c.shown) << c.what;
    }
}

TEST(Records, WhatIsNoWholeRecordFileIsRefused) {
    const std::string whole = FileOf("stage 1 100 10\n");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another file", "[Desktop Entry]\nName=KELDORAIN\n"},
        {"no version", "KELDORAIN records\nstage 1 100 10\nend\n"},
        {"version 0", "KELDORAIN records 0\nstage 1 100 10\nend\n"},
        {"a cut head", "KELDORAIN rec"},
        // Cut exactly between two lines is no different from lines lost.
        {"whole lines but no end", whole.substr(0, whole.size() - 4)},
        {"something after the end", whole + "stage 2 1 1\n"},
        {"something after empty lines after the end", whole + "\n\nx\n"},
        {"a byte-order mark not at the start", "\xEF\xBB\xBF\xEF\xBB\xBF" + whole},
        {"a zero byte", std::string("KELDORAIN records 1\n\0end\n", 25)},
        {"too long", HEAD + std::string(CRecords::MAX_TEXT_BYTES, '#') + "\nend\n"},
    };
    for (const auto& c : cases) {
        CRecords read;
        read.Offer(1, {5, 5});
        EXPECT_FALSE(read.Parse(c.text.data(), c.text.size())) << c.what;
        EXPECT_EQ(AllShown(read), "- - - - - - -") << c.what;
    }
    CRecords read;
    EXPECT_TRUE(read.Parse(whole.data(), whole.size()));
}

// The whole game on the fake, its records file kept across starts.
class RecordsGameTest : public ScreenTest {
protected:
    // Walks into the tutorial and reaches its goal with the timer showing
    // `updates` and `steps` walked: the next Step is the first result update.
    void ClearTutorial(int32_t updates, int32_t steps) {
        EnterPlay();
        StepWhileFadingIn();
        ClearHere(updates, steps);
    }
    void ClearHere(int32_t updates, int32_t steps) {
        CTimer& timer = game->mTimer;
        int32_t seconds = updates / 60;
        timer.mFrameCount = updates % 60;
        timer.mSecondOne = seconds % 10;
        timer.mSecondTen = seconds / 10 % 6;
        timer.mMinuteOne = seconds / 60 % 10;
        timer.mMinuteTen = seconds / 600 % 6;
        timer.mHourOne = seconds / 3600 % 10;
        timer.mHourTen = seconds / 36000;
        for (int i = 0; i < 4; ++i, steps /= 10)
            game->mPlayer.mStepDigit[i] = steps % 10;
        game->mPlayer.mStepDigit[4] = steps;
        game->mStage.mbGoalReached = true;  // as the collision step does
        timer.mbStop = true;
        StepUntilScene(SCENE_RESULT);
        Step();
    }
    // K from the result screen, its fade-in run out: RETURN starts again.
    void BackToTitle() {
        Hold({plat::KEY_K});
        StepWhileFadingIn();
    }
    // The game ended and started again on the same records file.
    void RestartKeepingRecords() {
        const bool exists = fake::RecordsFileExists();
        const std::string text = fake::RecordsFile();
        Restart();
        if (exists) fake::SetRecordsFile(text);
        game->mRecordStore.Load();
    }
    bool NewRecordShown() const {
        return !DrawsFrom(RECORD_NEW_SOURCE).empty();
    }
    bool NotSavedShown() const {
        return !DrawsFrom(RECORD_NOT_SAVED_SOURCE).empty();
    }
    static std::vector<fake::DrawRecord> DrawsFrom(const plat::Rect& source) {
        std::vector<fake::DrawRecord> found;
        for (const fake::DrawRecord& d : fake::DrawsOf("record.png"))
            if (d.source.left == source.left && d.source.top == source.top &&
                d.source.right == source.right &&
                d.source.bottom == source.bottom)
                found.push_back(d);
        return found;
    }
    // The half-size cells of the record rows in drawing order, as text: ':'
    // for a separator, '-' for a dash.
    static std::string DrawnRecordCells() {
        std::string text;
        for (const fake::DrawRecord& d : fake::Recorded().frameDraws) {
            if (d.transform.m[0][0] != RECORD_DIGIT_SCALE) continue;
            EXPECT_EQ(d.transform.m[1][1], RECORD_DIGIT_SCALE);
            const int cell = d.source.left / 64;
            if (d.texture->path.find("record.png") != std::string::npos)
                text += '-';
            else
                text += cell == 10 ? ':' : char('0' + cell);
        }
        return text;
    }
};

TEST_F(RecordsGameTest, TheGoalSavesTheRunAtOnceAndTheBestStays) {
    struct Clear {
        int32_t updates, steps;
        bool newRecord;
        const char* line;  // the best line's time and steps cells
        const char* file;
    };
    const Clear clears[] = {
        // 1:02:03 and 17 updates: the first clear is a record.
        {(3723 * 60) + 17, 85, true, "01:02:030085", "stage 0 223397 85\n"},
        // The same second shown, one update later: slower.
        {(3723 * 60) + 18, 10, false, "01:02:030085", "stage 0 223397 85\n"},
        // The same update, fewer steps: better.
        {(3723 * 60) + 17, 84, true, "01:02:030084", "stage 0 223397 84\n"},
        {59, 12345, true, "00:00:0012345", "stage 0 59 12345\n"},
    };
    for (const Clear& c : clears) {
        ClearTutorial(c.updates, c.steps);
        EXPECT_EQ(fake::RecordsFile(), FileOf(c.file)) << c.updates;
        EXPECT_EQ(NewRecordShown(), c.newRecord) << c.updates;
        EXPECT_EQ(DrawnRecordCells(), c.line) << c.updates;
        BackToTitle();
    }
    // One save per clear, however long the fade to the result runs.
    EXPECT_EQ(fake::RecordsWrites(), 4);

    // A new game reads them back.
    RestartKeepingRecords();
    EXPECT_EQ(AllShown(game->mRecordStore.Records()),
              "59/12345 - - - - - -");
}

TEST_F(RecordsGameTest, ASaveMergesWhatAnotherGameSavedMeanwhile) {
    ClearTutorial(600, 20);
    // Another copy of the game, playing at the same time, cleared stage 3
    // and the tutorial faster.
    fake::SetRecordsFile(FileOf("stage 0 500 30\nstage 3 900 60\n"));
    BackToTitle();
    ClearTutorial(550, 10);
    EXPECT_EQ(fake::RecordsFile(), FileOf("stage 0 500 30\nstage 3 900 60\n"));
    EXPECT_FALSE(NewRecordShown());
    EXPECT_EQ(DrawnRecordCells(), "00:00:080030");
}

TEST_F(RecordsGameTest, AFileThatCannotBeReadIsSetAsideNeverWrittenOver) {
    struct Case {
        const char* what;
        bool unreadable;  // else garbage text
        bool setAsideFails;
        const char* message;
        int writes;
    };
    const Case cases[] = {
        {"garbage", false, false, "could not be read; kept as", 1},
        {"a folder or a pipe", true, false, "could not be read; kept as", 1},
        {"and it cannot be moved", true, true, "nor moved aside", 0},
    };
    for (const Case& c : cases) {
        Restart();
        if (c.unreadable)
            fake::MakeRecordsUnreadable();
        else
            fake::SetRecordsFile("\x7f" "ELF garbage");
        fake::FailRecordsSetAside(c.setAsideFails);
        testing::internal::CaptureStderr();
        game->mRecordStore.Load();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(c.message), std::string::npos) << c.what << told;
        EXPECT_EQ(told.find('\n'), told.size() - 1) << c.what << told;
        EXPECT_EQ(AllShown(game->mRecordStore.Records()), "- - - - - - -");

        // The game plays on; the clear is kept in this game all the same.
        testing::internal::CaptureStderr();
        ClearTutorial(300, 10);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fake::RecordsWrites(), c.writes) << c.what;
        EXPECT_EQ(NewRecordShown(), c.writes == 1) << c.what;
        EXPECT_EQ(NotSavedShown(), c.writes == 0) << c.what;
        EXPECT_EQ(DrawnRecordCells(), "00:00:050010") << c.what;
        if (c.writes == 0)
            EXPECT_TRUE(fake::RecordsFileExists()) << c.what;
        else
            EXPECT_EQ(fake::RecordsFile(), FileOf("stage 0 300 10\n")) << c.what;
    }
}

TEST_F(RecordsGameTest, WhatCannotBeMovedAsideIsToldOnceInEveryClear) {
    fake::MakeRecordsUnreadable();
    fake::FailRecordsSetAside(true);
    testing::internal::CaptureStderr();
    game->mRecordStore.Load();
    for (int32_t clear = 0; clear < 3; ++clear) {
        ClearTutorial(300 - clear, 10);
        EXPECT_TRUE(NotSavedShown()) << clear;
        BackToTitle();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.find("nor moved aside"), told.rfind("nor moved aside"))
        << told;
    EXPECT_EQ(fake::RecordsWrites(), 0);
}

// Whatever stands in a save's way, the goal never waits for it: the run is
// kept in memory, the result says it is not saved, and the game saves it
// once the way is clear (between updates when another only has it for a
// while, else at the next clear or at the end).
TEST_F(RecordsGameTest, ASaveInTheWayWaitsInMemoryAndTheResultSaysSo) {
    struct Case {
        const char* what;
        void (*trouble)(bool);
        const char* told;
        bool triedBetweenUpdates;
    };
    const Case cases[] = {
        {"another copy of the game holds the records",
         fake::HoldRecordsElsewhere, "held by another program", true},
        {"another program has the file open", fake::KeepRecordsFileOpen,
         "held by another program", true},
        {"a full disk", fake::FailRecordsWrites, "could not be saved", false},
        {"the file cannot be read now", fake::FailRecordsReads,
         "cannot be read now", false},
    };
    const std::string before = FileOf("stage 3 900 60\n");
    const std::string after = FileOf("stage 0 300 10\nstage 3 900 60\n");
    for (const Case& c : cases) {
        Restart();
        fake::SetRecordsFile(before);
        game->mRecordStore.Load();
        c.trouble(true);
        testing::internal::CaptureStderr();
        ClearTutorial(300, 10);
        // The fade to the result outlasts the second a save may wait.
        EXPECT_TRUE(NotSavedShown()) << c.what;
        EXPECT_FALSE(NewRecordShown()) << c.what;
        EXPECT_EQ(fake::RecordsFile(), before) << c.what;
        EXPECT_EQ(fake::RecordsSetAside(), 0) << c.what;
        EXPECT_EQ(DrawnRecordCells(), "00:00:050010") << c.what;

        c.trouble(false);
        Step(CRecordStore::RETRY_UPDATES);
        EXPECT_EQ(fake::RecordsFile() == after, c.triedBetweenUpdates) << c.what;
        EXPECT_EQ(NewRecordShown(), c.triedBetweenUpdates) << c.what;
        EXPECT_NE(NotSavedShown(), c.triedBetweenUpdates) << c.what;
        // Tried once more as the game ends.
        game.reset();
        EXPECT_EQ(fake::RecordsFile(), after) << c.what;
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(c.told), std::string::npos) << c.what << told;
        EXPECT_EQ(told.find('\n'), told.size() - 1) << c.what << told;
        Start();
    }
}

TEST_F(RecordsGameTest, AtTheEndAHeldSaveWaitsASecondAtMostAndSaysItIsLost) {
    fake::HoldRecordsElsewhere(true);
    testing::internal::CaptureStderr();
    ClearTutorial(300, 10);
    EXPECT_EQ(fake::LongestRecordsWait(), 0);  // no wait during play
    game.reset();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fake::LongestRecordsWait(), CRecordStore::FINISH_WAIT_MILLIS);
    EXPECT_LE(CRecordStore::FINISH_WAIT_MILLIS, 1000);
    EXPECT_FALSE(fake::RecordsFileExists());
    EXPECT_NE(told.find("records could not be kept in /fake/keldorain/records"),
              std::string::npos) << told;
    Start();
}

TEST_F(RecordsGameTest, ASaveTheDiskDidNotConfirmIsASaveAndToldAsOne) {
    fake::LeaveRecordsWritesUnconfirmed(true);
    testing::internal::CaptureStderr();
    ClearTutorial(300, 10);
    BackToTitle();
    ClearTutorial(200, 10);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(NewRecordShown());
    EXPECT_EQ(fake::RecordsFile(), FileOf("stage 0 200 10\n"));
    EXPECT_NE(told.find("saved to /fake/keldorain/records, but the disk did "
                        "not confirm it"),
              std::string::npos) << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
}

TEST_F(RecordsGameTest, AFailedSaveIsToldOnceAndTriedAgainAtTheNextClear) {
    fake::FailRecordsWrites(true);
    testing::internal::CaptureStderr();
    ClearTutorial(600, 20);
    BackToTitle();
    ClearTutorial(700, 20);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("could not be saved to /fake/keldorain/records"),
              std::string::npos) << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
    EXPECT_EQ(fake::RecordsWriteAttempts(), 2);
    EXPECT_EQ(DrawnRecordCells(), "00:00:100020");

    // The disk has room again: the next clear saves all this game kept.
    fake::FailRecordsWrites(false);
    BackToTitle();
    ClearTutorial(800, 20);
    EXPECT_EQ(fake::RecordsFile(), FileOf("stage 0 600 20\n"));
}

TEST_F(RecordsGameTest, ResultDrawsTheBestLineAndTheMarkInTheirPlaces) {
    ClearTutorial(61 * 60, 12);
    const auto& all = fake::Recorded().frameDraws;
    // Everything the screen drew before, then the record, then the overlay.
    ASSERT_EQ(all.size(), 2u + 8u + 4u + 14u + 1u + 1u);
    EXPECT_EQ(all.back().texture, game->mpFadeTexture);
    const fake::DrawRecord& label = all[14];
    EXPECT_EQ(label.texture, game->mResult.mpRecordTexture);
    EXPECT_EQ(label.source.right, RECORD_BEST_SOURCE.right);
    EXPECT_EQ(Corner(label).x, 300.0f);
    EXPECT_EQ(Corner(label).y, 564.0f);
    // Half-size cells side by side; the separators 2 pixels higher.
    const float cellX[] = {460, 492, 524, 556, 588, 620, 652, 684,
                           780, 812, 844, 876};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(Corner(all[15 + i]).x, cellX[i]) << i;
        EXPECT_EQ(Corner(all[15 + i]).y, i == 2 || i == 5 ? 562.0f : 564.0f) << i;
    }
    EXPECT_EQ(Corner(all[27]).x, 916.0f);
    EXPECT_EQ(all[27].source.left, RECORD_STEPS_SOURCE.left);
    EXPECT_EQ(Corner(all[28]).x, 480.0f);
    EXPECT_EQ(Corner(all[28]).y, 242.0f);
    EXPECT_EQ(all[28].source.top, RECORD_NEW_SOURCE.top);
    EXPECT_EQ(DrawnRecordCells(), "00:01:010012");
}

TEST_F(RecordsGameTest, StageSelectShowsEachStagesBestUnderItsNumber) {
    fake::SetRecordsFile(
        FileOf("stage 0 60 1\nstage 2 3725 9\nstage 6 359999 12345\n"));
    game->mRecordStore.Load();
    EnterSelect();
    // The times, then the steps, each followed by STEPS (not a cell).
    EXPECT_EQ(DrawnRecordCells(),
              "--:--:--"
              "00:01:02"
              "--:--:--"
              "--:--:--"
              "--:--:--"
              "01:39:59"
              "----" "0009" "----" "----" "----" "12345");
    // The steps under the time, as on the result's best line: four cells
    // from the time's left, the fifth left of them, then STEPS.
    const auto labels = DrawsFrom(RECORD_STEPS_SOURCE);
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(Corner(labels[1]).x, 519.0f + 128.0f);
    EXPECT_EQ(Corner(labels[1]).y, 280.0f);
    EXPECT_EQ(Corner(labels[5]).y, 640.0f);
    std::vector<float> stepsLeft;
    for (const fake::DrawRecord& d : fake::Recorded().frameDraws)
        if (d.transform.m[0][0] == RECORD_DIGIT_SCALE && Corner(d).y == 640.0f &&
            Corner(d).x >= 800.0f && d.texture == game->mTimer.mpTexture)
            stepsLeft.push_back(Corner(d).x);
    EXPECT_EQ(stepsLeft, (std::vector<float>{805, 837, 869, 901, 933}));
    // Centred under each number, clear of the picture's names and pips.
    const float left[] = {197, 519, 837, 197, 517, 837};
    const float top[] = {248, 248, 248, 608, 608, 608};
    const auto& all = fake::Recorded().frameDraws;
    for (size_t stage = 0; stage < 6; ++stage) {
        const fake::DrawRecord& first = all[7 + 8 * stage];
        EXPECT_EQ(Corner(first).x, left[stage]) << stage;
        EXPECT_EQ(Corner(first).y, top[stage]) << stage;
        EXPECT_EQ(first.colour, COLOUR_OPAQUE_WHITE);
    }

    // A clear of stage 2 shows there on the way back.
    Hold({plat::KEY_RIGHT});
    Hold({plat::KEY_RETURN});
    StepUntilScene(SCENE_PLAY);
    StepWhileFadingIn();
    ClearHere(120, 4);
    StepWhileFadingIn();
    Hold({plat::KEY_RETURN});
    StepUntilScene(SCENE_SELECT);
    Step();
    EXPECT_EQ(DrawnRecordCells(),
              "--:--:--"
              "00:00:02"
              "--:--:--"
              "--:--:--"
              "--:--:--"
              "01:39:59"
              "----" "0004" "----" "----" "----" "12345");
}

TEST(Records, HelpNamesWhereTheyAreKept) {
    testing::internal::CaptureStdout();
    const char* const argv[] = {"keldorain", "--help"};
    HandleCommandLine(2, argv);
    const std::string usage = testing::internal::GetCapturedStdout();
    EXPECT_NE(usage.find("Best times are kept in: /fake/keldorain/records\n"),
              std::string::npos) << usage;
}
