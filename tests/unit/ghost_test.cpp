// The ghost: the best run walked again, update by update, where the
// character was on the field; shown or hidden by G; replaced by a new
// record; its kept path, written after the records and waiting with them,
// and the broken path files that are no ghost.
#include <string>
#include <vector>

#include "cghostpath.h"
#include "fake_records.h"
#include "screens_harness.h"

namespace {

// The arena every run here is walked in: open floor, a wall row above the
// start (a walk up ends snapped against it, off the walk's 5 pixels) and
// the goal to the right.
constexpr int32_t ARENA_WALL_ROW = 4;
constexpr int32_t GOAL_COLUMN = 16;
constexpr int32_t GOAL_ROW = 5;
constexpr int32_t CELL = 64;

// The character as one picture drew it, against the field as drawn there.
struct Figure {
    float x, y;      // its centre less the field's corner
    float m00, m01;  // its turn
    plat::Rect source;
    uint32_t colour;
    size_t index;    // among the picture's draws
};

bool SameSource(const plat::Rect& a, const plat::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right &&
           a.bottom == b.bottom;
}

// What one play update drew.
struct Frame {
    bool hasPlayer = false, hasGhost = false;
    Figure player = {}, ghost = {};
    size_t fieldIndex = 0;
    bool footprints = false;
};

struct Walk {
    int32_t key;  // 0: none
    int updates;
};

// Every arrow, a stand long enough to come back to the standing frame, a
// snap against the wall, and the walking frames on the way.
const std::vector<Walk> kWanderingWalk = {
    {plat::KEY_RIGHT, 30}, {0, 35},          {plat::KEY_UP, 8},
    {plat::KEY_DOWN, 12},  {plat::KEY_UP, 7}, {plat::KEY_LEFT, 4},
    {0, 3},
};
const std::vector<Walk> kStraightWalk = {};

const plat::Rect kStanding = {0, 0, 64, 64};

const std::string kTutorialPath = GhostPathName(0);

// The records file's line of the tutorial's run.
std::string LineOf(const RecordRun& run) {
    return "stage 0 " + std::to_string(run.updates) + " " +
           std::to_string(run.steps) + "\n";
}

}  // namespace

class GhostTest : public ScreenTest {
protected:
    // RETURN on the title, and the tutorial's map made the arena: the next
    // Step is the first play update.
    void EnterArena() {
        EnterPlay();
        CStage& stage = game->mStage;
        for (int32_t& tile : stage.mTile) tile = TILE_FLOOR;
        for (int32_t column = 0; column < STAGE_COLUMNS; ++column)
            stage.mTile[ARENA_WALL_ROW * STAGE_COLUMNS + column] = TILE_WALL;
        stage.mTile[GOAL_ROW * STAGE_COLUMNS + GOAL_COLUMN] = TILE_GOAL;
    }

    // From a goal: the result, K, and the tutorial again.
    void Again() {
        StepUntilScene(SCENE_RESULT);
        StepWhileFadingIn();
        Hold({plat::KEY_K});
        EnterArena();
    }

    // The game ended and started again on the same records and path files.
    void RestartKeepingFiles() {
        const std::string records = fake::RecordsFile();
        const std::string path = fake::RecordsBeside(kTutorialPath);
        const bool hasPath = fake::RecordsBesideExists(kTutorialPath);
        RestartWith(records, hasPath ? &path : nullptr);
    }
    void RestartWith(const std::string& records, const std::string* path,
                     bool unreadable = false) {
        game.reset();
        fake::Reset();
        fake::SetRecordsFile(records);
        if (path != nullptr) fake::SetRecordsBeside(kTutorialPath, *path);
        if (unreadable) fake::MakeRecordsBesideUnreadable(kTutorialPath);
        Start();
    }

    // The tutorial's path was written once more, after the records file
    // held `run` and under the same hold, and is that run's.
    static void ExpectPathWrittenAfter(const RecordRun& run, size_t writes) {
        const std::vector<fake::BesideWrite>& tried = fake::RecordsBesideWrites();
        ASSERT_EQ(tried.size(), writes);
        EXPECT_EQ(tried.back().name, kTutorialPath);
        EXPECT_NE(tried.back().records.find(LineOf(run)), std::string::npos)
            << tried.back().records;
        EXPECT_TRUE(tried.back().held);
        EXPECT_TRUE(IsGhostPathOf(fake::RecordsBeside(kTutorialPath), 0, run));
    }

    // One play update holding `key` (0: none), and what it drew.
    Frame PlayUpdate(int32_t key) {
        if (key != 0) fake::SetKey(key, true);
        Step();
        if (key != 0) fake::SetKey(key, false);
        return Drawn();
    }
    // The walk, then when asked on to the right until the goal.
    std::vector<Frame> Play(const std::vector<Walk>& walk, bool toGoal) {
        std::vector<Frame> frames;
        for (const Walk& w : walk)
            for (int i = 0; i < w.updates; ++i) frames.push_back(PlayUpdate(w.key));
        for (int i = 0; toGoal && !game->mStage.mbGoalReached; ++i) {
            EXPECT_LT(i, 400) << "the goal is out of reach";
            if (i >= 400) break;
            frames.push_back(PlayUpdate(plat::KEY_RIGHT));
        }
        return frames;
    }

    // The ghost of `best` walks it update by update while the player walks
    // `walk`: the same place on the field, turn and frame, translucent,
    // over the field and under the player; then it stands at its goal and
    // fades out over half a second, and is gone.
    void ExpectGhostOf(const std::vector<Frame>& best,
                       const std::vector<Walk>& walk) {
        std::vector<Frame> frames = Play(walk, false);
        while (frames.size() < best.size() + GHOST_FADE_UPDATES + 10)
            frames.push_back(PlayUpdate(0));
        for (size_t n = 0; n < frames.size(); ++n) {
            const Frame& f = frames[n];
            ASSERT_TRUE(f.hasPlayer) << n;
            const size_t fade = n < best.size() ? 0 : n - best.size() + 1;
            if (fade >= size_t(GHOST_FADE_UPDATES)) {
                ASSERT_FALSE(f.hasGhost) << "update " << n << " after the fade";
                continue;
            }
            ASSERT_TRUE(f.hasGhost) << "update " << n;
            const Figure& was = best[n < best.size() ? n : best.size() - 1].player;
            EXPECT_EQ(f.ghost.x, was.x) << n;
            EXPECT_EQ(f.ghost.y, was.y) << n;
            EXPECT_EQ(f.ghost.m00, was.m00) << n;
            EXPECT_EQ(f.ghost.m01, was.m01) << n;
            EXPECT_TRUE(SameSource(f.ghost.source, fade ? kStanding : was.source))
                << n;
            const int32_t alpha =
                GHOST_ALPHA * (GHOST_FADE_UPDATES - int32_t(fade)) /
                GHOST_FADE_UPDATES;
            EXPECT_EQ(f.ghost.colour, AlphaColour(alpha)) << n;
            EXPECT_GT(f.ghost.index, f.fieldIndex) << n;
            EXPECT_LT(f.ghost.index, f.player.index) << n;
        }
    }

    static bool Equal(const Figure& a, const Figure& b) {
        return a.x == b.x && a.y == b.y && a.m00 == b.m00 && a.m01 == b.m01 &&
               SameSource(a.source, b.source);
    }

private:
    // The field's corner as the last picture drew it: the goal cell's place.
    static plat::Vector2 FieldCorner() {
        for (const fake::DrawRecord& d : fake::DrawsOf("mapchip.png"))
            if (d.source.left == CELL)
                return {d.transform.m[3][0] - GOAL_COLUMN * CELL,
                        d.transform.m[3][1] - GOAL_ROW * CELL};
        ADD_FAILURE() << "no goal drawn";
        return {0.0f, 0.0f};
    }

    static Frame Drawn() {
        Frame frame;
        const plat::Vector2 corner = FieldCorner();
        const std::vector<fake::DrawRecord>& draws = fake::Recorded().frameDraws;
        for (size_t i = 0; i < draws.size(); ++i) {
            const fake::DrawRecord& d = draws[i];
            if (d.texture == nullptr) continue;
            const std::string& path = d.texture->path;
            auto endsWith = [&path](const std::string& end) {
                return path.size() >= end.size() &&
                       path.compare(path.size() - end.size(), end.size(), end) == 0;
            };
            if (endsWith("field2.png")) frame.fieldIndex = i;
            if (endsWith("stamp.png")) frame.footprints = true;
            if (!endsWith("pTex.png")) continue;
            const Figure figure = {d.transform.m[3][0] - corner.x,
                                   d.transform.m[3][1] - corner.y,
                                   d.transform.m[0][0], d.transform.m[0][1],
                                   d.source, d.colour, i};
            if (d.colour == COLOUR_OPAQUE_WHITE) {
                EXPECT_FALSE(frame.hasPlayer) << "two players";
                frame.hasPlayer = true;
                frame.player = figure;
            } else {
                EXPECT_FALSE(frame.hasGhost) << "two ghosts";
                frame.hasGhost = true;
                frame.ghost = figure;
            }
        }
        return frame;
    }
};

TEST_F(GhostTest, TheBestRunWalksAgainWhereTheCharacterWasUnderThePlayer) {
    EnterArena();
    ForgetSounds();
    const std::vector<Frame> best = Play(kWanderingWalk, true);
    ASSERT_TRUE(game->mbNewRecord);
    // The run itself had no ghost, and stepped, sounded and left prints.
    for (const Frame& f : best) ASSERT_FALSE(f.hasGhost);
    ASSERT_FALSE(CallsOf(game->mSound.mpFootStep).empty());
    bool printed = false;
    for (const Frame& f : best) printed = printed || f.footprints;
    ASSERT_TRUE(printed);

    // A player standing still sees it go ahead, and it leaves no
    // footprint and makes no sound.
    Again();
    ForgetSounds();
    {
        SCOPED_TRACE("standing still");
        ExpectGhostOf(best, {});
    }
    EXPECT_EQ(CallsOf(game->mSound.mpFootStep), "");

    // A player walking its own way moves the field under it: the ghost
    // keeps to its place on the field.
    Hold({plat::KEY_SPACE});
    Hold({plat::KEY_K});
    EnterArena();
    SCOPED_TRACE("walking down");
    ExpectGhostOf(best, {{plat::KEY_DOWN, 20}, {plat::KEY_LEFT, 3}});
}

TEST_F(GhostTest, NoFootprintComesFromTheGhost) {
    EnterArena();
    const std::vector<Frame> best = Play(kWanderingWalk, true);
    Again();
    for (size_t n = 0; n < best.size() + GHOST_FADE_UPDATES; ++n)
        ASSERT_FALSE(PlayUpdate(0).footprints) << n;
}

TEST_F(GhostTest, GHidesAndShowsItForTheRestOfTheSession) {
    EnterArena();
    const std::vector<Frame> best = Play(kWanderingWalk, true);
    Again();
    Step(10);
    fake::TapKey(plat::KEY_G);
    for (int n = 0; n < 20; ++n) ASSERT_FALSE(PlayUpdate(0).hasGhost) << n;
    // Held, the key turns it once.
    fake::SetKey(plat::KEY_G, true);
    Step(4);
    fake::SetKey(plat::KEY_G, false);
    const Frame shown = PlayUpdate(0);
    ASSERT_TRUE(shown.hasGhost);
    // It walked on while hidden.
    EXPECT_TRUE(Equal(shown.ghost, best[34].player));

    fake::TapKey(plat::KEY_G);
    Step();
    // Hidden through the next start.
    Hold({plat::KEY_SPACE});
    Hold({plat::KEY_K});
    EnterArena();
    for (int n = 0; n < 20; ++n) ASSERT_FALSE(PlayUpdate(0).hasGhost) << n;
    fake::TapKey(plat::KEY_G);
    const Frame back = PlayUpdate(0);
    ASSERT_TRUE(back.hasGhost);
    EXPECT_TRUE(Equal(back.ghost, best[20].player));
}

TEST_F(GhostTest, ANewRecordReplacesTheGhostForTheNextTry) {
    EnterArena();
    const std::vector<Frame> wandering = Play(kWanderingWalk, true);
    const RecordRun first = game->mRecordStore.Records().Best(0);
    Again();
    // Straight to the goal: sooner, a new record; this run still shows the
    // ghost it started with.
    const std::vector<Frame> straight = Play(kStraightWalk, true);
    ASSERT_TRUE(game->mbNewRecord);
    const RecordRun best = game->mRecordStore.Records().Best(0);
    ASSERT_LT(best.updates, first.updates);
    for (size_t n = 0; n < straight.size() + 10; ++n) {
        const Frame f = n < straight.size() ? straight[n] : PlayUpdate(0);
        ASSERT_TRUE(f.hasGhost && Equal(f.ghost, wandering[n].player)) << n;
    }
    // Its path is kept after the records, which already hold the record,
    // once for each record.
    ExpectPathWrittenAfter(best, 2);

    Again();
    {
        SCOPED_TRACE("after the new record");
        ExpectGhostOf(straight, {});
    }
    // A slower run is no record and leaves the ghost as it is.
    Hold({plat::KEY_SPACE});
    Hold({plat::KEY_K});
    EnterArena();
    Play(kWanderingWalk, true);
    ASSERT_FALSE(game->mbNewRecord);
    EXPECT_EQ(fake::RecordsBesideWrites().size(), 2u);
    Again();
    SCOPED_TRACE("after a slower run");
    ExpectGhostOf(straight, {});
}

// The path goes with the records' save, never ahead of it: while another
// copy of the game holds the records, the new record's path waits with
// them (its ghost is the next try's at once), and is written once they are
// let go, between updates or as the game ends.
TEST_F(GhostTest, APathWaitsWithItsRecordsWhileTheyAreHeld) {
    for (const bool letGoBeforeTheEnd : {false, true}) {
        SCOPED_TRACE(letGoBeforeTheEnd ? "let go as the game ends"
                                       : "let go during play");
        game.reset();
        fake::Reset();
        Start();
        fake::HoldRecordsElsewhere(true);
        EnterArena();
        const std::vector<Frame> best = Play(kWanderingWalk, true);
        ASSERT_TRUE(game->mbNewRecord);
        const RecordRun run = game->mRecordStore.Records().Best(0);
        Again();
        EXPECT_TRUE(fake::RecordsBesideWrites().empty());
        EXPECT_FALSE(fake::RecordsFileExists());
        {
            SCOPED_TRACE("the next try, the records still held");
            ExpectGhostOf(best, {});
        }
        EXPECT_TRUE(fake::RecordsBesideWrites().empty());

        fake::HoldRecordsElsewhere(false);
        if (letGoBeforeTheEnd)
            game.reset();
        else
            Step(CRecordStore::RETRY_UPDATES);
        ExpectPathWrittenAfter(run, 1);
        if (game == nullptr) Start();
    }
}

// Another copy of the game that set a better record while this one waited
// wrote its own path after it: that one is kept, and this record's is not
// written over it.
TEST_F(GhostTest, APathWaitingForABetterRecordElsewhereIsNotWritten) {
    fake::HoldRecordsElsewhere(true);
    EnterArena();
    Play(kStraightWalk, true);
    ASSERT_TRUE(game->mbNewRecord);
    const RecordRun run = game->mRecordStore.Records().Best(0);
    const std::string theirs = "KELDORAIN records 1\nstage 0 " +
                               std::to_string(run.updates - 1) + " 1\nend\n";
    fake::SetRecordsFile(theirs);
    fake::SetRecordsBeside(kTutorialPath, "their path");
    fake::HoldRecordsElsewhere(false);
    Step(CRecordStore::RETRY_UPDATES);
    EXPECT_EQ(fake::RecordsFile(), theirs);
    EXPECT_TRUE(fake::RecordsBesideWrites().empty());
    EXPECT_EQ(fake::RecordsBeside(kTutorialPath), "their path");
}

// A records file that could not be written takes no path with it, and a
// path that could not be written costs its ghost alone (told once); either
// goes with the records' next save.
TEST_F(GhostTest, APathNotWrittenGoesWithTheNextSave) {
    struct Case {
        const char* what;
        void (*trouble)(bool);
        size_t tried;  // path writes tried at the goal
        const char* told;
    };
    const Case cases[] = {
        {"the records could not be written", fake::FailRecordsWrites, 0,
         "records could not be saved"},
        {"the path could not be written", fake::FailRecordsBesideWrites, 1,
         "path of a best run could not be saved beside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.reset();
        fake::Reset();
        Start();
        c.trouble(true);
        testing::internal::CaptureStderr();
        EnterArena();
        Play(kStraightWalk, true);
        ASSERT_TRUE(game->mbNewRecord);
        const RecordRun run = game->mRecordStore.Records().Best(0);
        EXPECT_EQ(fake::RecordsWriteAttempts(), 1);
        EXPECT_EQ(fake::RecordsBesideWrites().size(), c.tried);
        EXPECT_FALSE(fake::RecordsBesideExists(kTutorialPath));

        c.trouble(false);
        Again();
        Play(kWanderingWalk, true);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
        ASSERT_FALSE(game->mbNewRecord);
        ExpectPathWrittenAfter(run, c.tried + 1);
    }
}

TEST_F(GhostTest, TheGhostIsThereAgainAfterARestart) {
    EnterArena();
    const std::vector<Frame> best = Play(kWanderingWalk, true);
    Step();
    RestartKeepingFiles();
    EnterArena();
    ExpectGhostOf(best, {});
}

TEST_F(GhostTest, BrokenPathFilesAreNoGhostAndTheRecordStays) {
    constexpr int32_t UPDATES = 5000;
    constexpr int32_t STEPS = 40;
    const std::string records = "KELDORAIN records 1\nstage 0 " +
                                std::to_string(UPDATES) + " " +
                                std::to_string(STEPS) + "\nend\n";
    // A path of `updates` updates standing at the start, facing up and
    // then for the last 1000 right, kept as `run`.
    auto path = [](int32_t stage, int32_t updates, RecordRun run) {
        CGhostPath recording;
        recording.Begin();
        for (int32_t i = 0; i < updates; ++i)
            recording.Add(640.0f, 360.0f, i < updates - 1000 ? 0.0f : 90.0f, 0);
        std::string bytes;
        EXPECT_TRUE(recording.Encode(stage, run, &bytes));
        return bytes;
    };
    const std::string whole = path(0, UPDATES + 1, {UPDATES, STEPS});
    struct Case {
        const char* what;
        std::string bytes;
        bool unreadable;
        bool ghost;
    };
    const Case cases[] = {
        {"whole", whole, false, true},
        {"none", "", false, false},
        {"cut in its last run", whole.substr(0, whole.size() - 1), false, false},
        // The last run is a head byte and a count of two.
        {"cut after a whole run", whole.substr(0, whole.size() - 3), false, false},
        {"cut in its head", whole.substr(0, 7), false, false},
        {"another stage's", path(1, UPDATES + 1, {UPDATES, STEPS}), false, false},
        {"another time", path(0, UPDATES + 2, {UPDATES + 1, STEPS}), false, false},
        {"other steps", path(0, UPDATES + 1, {UPDATES, STEPS + 1}), false, false},
        {"a byte after its runs", whole + '\x01', false, false},
        {"huge", whole + std::string(GHOST_MOST_BYTES, '\0'), false, false},
        {"another file", records, false, false},
        {"unreadable", whole, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartWith(records, &c.bytes, c.unreadable);
        ASSERT_TRUE(game->mRecordStore.Records().Has(0));
        EXPECT_EQ(game->mRecordStore.Records().Best(0).updates, UPDATES);
        EXPECT_EQ(game->mRecordStore.Records().Best(0).steps, STEPS);
        EnterArena();
        EXPECT_EQ(PlayUpdate(0).hasGhost, c.ghost);
    }

    // The next record writes a whole path in the broken one's place.
    RestartWith(records, &cases[2].bytes);
    EnterArena();
    Play(kStraightWalk, true);
    ASSERT_TRUE(game->mbNewRecord);
    EXPECT_TRUE(IsGhostPathOf(fake::RecordsBeside(kTutorialPath), 0,
                              game->mRecordStore.Records().Best(0)));
}

TEST(GhostPath, TenMinutesTakeAFewKilobytesAndThirtyAreTheMost) {
    // Ten minutes of a walk that turns every second and a half and stops
    // now and then, with its walking frames.
    CGhostPath path;
    path.Reserve();
    path.Begin();
    const float angles[] = {90.0f, 180.0f, 90.0f, 0.0f};
    const float dx[] = {5.0f, 0.0f, 5.0f, 0.0f};
    const float dy[] = {0.0f, 5.0f, 0.0f, -5.0f};
    float x = 640.0f, y = 360.0f;
    constexpr int32_t TEN_MINUTES = 10 * 60 * 60;
    for (int32_t n = 0; n <= TEN_MINUTES; ++n) {
        const int32_t leg = n / 90 % 4;
        const bool standing = n % 900 > 870;
        if (!standing) {
            x += dx[leg];
            y += dy[leg];
        }
        path.Add(x, y, angles[leg], standing ? 0 : 1 + n / 25 % 2);
    }
    std::string bytes;
    ASSERT_TRUE(path.Encode(2, {TEN_MINUTES, 1400}, &bytes));
    EXPECT_LT(bytes.size(), 6u * 1024) << bytes.size();
    EXPECT_TRUE(IsGhostPathOf(bytes, 2, {TEN_MINUTES, 1400}));

    // Thirty minutes are kept; one update more keeps no path.
    for (int32_t extra : {0, 1}) {
        path.Begin();
        for (int32_t n = 0; n <= GHOST_MOST_UPDATES + extra; ++n)
            path.Add(640.0f, 360.0f, 0.0f, 0);
        const RecordRun run = {GHOST_MOST_UPDATES + extra, 0};
        EXPECT_EQ(path.Encode(0, run, &bytes), extra == 0) << extra;
    }
}
