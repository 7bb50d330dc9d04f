// Plays the game on the fake platform for a given number of updates: stage
// starts from the title and from the stage select, the tutorial walked to
// its goal, walks and returns, long idle spells on every screen, and one long
// stage that runs the timer and the step counter into their last digits.
// After every update it checks that no counter has left its range and, once
// warmed up, that the update allocated nothing.
//
//   keldorain_soak UPDATES    (run from the repository root)
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "cgameframe.h"
#include "scripted_game.h"

namespace {

// ---- allocation counter: only counts while an update runs ----
bool gCounting = false;
int64_t gAllocations = 0;

void* CountedAlloc(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept {
    if (gCounting && p) ++gAllocations;
    std::free(p);
}
void operator delete[](void* p) noexcept {
    if (gCounting && p) ++gAllocations;
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

namespace {

using Keys = std::vector<int32_t>;
const Keys kNone;

struct Soak {
    explicit Soak(int64_t updates) : limit(updates) {}

    ScriptedGame run;
    int64_t limit;
    int64_t warmUp = 20000;  // every scene and vector has seen its largest frame
    int maxFootprints = 0;
    int64_t stageStarts = 0;
    int64_t goals = 0;
    int64_t longStints = 0;  // long stages that ran both counters past the end
    std::string failure;

    bool Done() const { return run.Updates() >= limit || !failure.empty(); }

    void Hold(const Keys& keys, int64_t n) {
        for (int64_t i = 0; i < n && !Done(); ++i) {
            const int32_t scene = run.Game().mScene;
            gCounting = run.Updates() >= warmUp;
            run.Step(keys);
            gCounting = false;
            if (gAllocations != 0)
                Fail("allocated " + std::to_string(gAllocations) + " times");
            if (scene != SCENE_PLAY && run.Game().mScene == SCENE_PLAY)
                ++stageStarts;
            Check();
        }
    }

    void Fail(const std::string& what) {
        if (failure.empty())
            failure = "update " + std::to_string(run.Updates()) + ": " + what +
                      "\n  " + run.DescribeUpdate();
    }

    void Expect(bool ok, const char* what) {
        if (!ok) Fail(what);
    }

    static bool In(int32_t v, int32_t lo, int32_t hi) {
        return v >= lo && v <= hi;
    }

    void Check() {
        const CGameFrame& g = run.Game();
        Expect(In(g.mScene, SCENE_TITLE, SCENE_RESULT), "scene out of range");
        Expect(In(g.mFadeAlpha, 0, 255), "fade alpha out of range");
        Expect(In(g.mTitle.mBannerAlpha, 100, 255), "title banner alpha");
        Expect(In(g.mResult.mBannerAlpha, 100, 255), "result banner alpha");
        Expect(In(g.mStageSelect.mSelect, 1, SELECT_STAGES), "select cursor");
        for (int32_t a : g.mStageSelect.mNumberAlpha)
            Expect(In(a, 0, 255), "stage-select alpha");
        const CStage& s = g.mStage;
        Expect(In(s.mHintStep, 1, 4), "hint step");
        Expect(In(s.mHintCount, 0, 230), "hint countdown");
        for (int32_t a : s.mHintAlpha) Expect(In(a, 128, 200), "hint alpha");

        const CTimer& t = g.mTimer;
        Expect(In(t.mFrameCount, 0, 59) && In(t.mSecondOne, 0, 9) &&
                   In(t.mSecondTen, 0, 5) && In(t.mMinuteOne, 0, 9) &&
                   In(t.mMinuteTen, 0, 5) && In(t.mHourOne, 0, 9) &&
                   In(t.mHourTen, 0, 9),
               "timer digit out of range");
        const int32_t* steps = g.mPlayer.mStepDigit;
        for (int i = 0; i < 4; ++i) Expect(In(steps[i], 0, 9), "step digit");
        Expect(steps[4] >= 0, "step ten-thousands");
        for (int32_t d : g.mResult.mStepDigit)
            Expect(In(d, 0, 9), "result step cell");
        for (int32_t d : g.mResult.mTimeDigit)
            Expect(In(d, 0, 9), "result time cell");

        int active = 0;
        for (const CFootprint& f : g.mPlayer.mFootprint) {
            if (!f.mbActive) continue;
            ++active;
            Expect(f.mAlpha >= 0.0f && f.mAlpha <= 250.0f, "footprint alpha");
            Expect(f.mScaleX < 4.0f, "footprint scale");
        }
        if (active > maxFootprints) maxFootprints = active;
        Expect(std::isfinite(g.mPlayer.mPos.x) && std::isfinite(g.mPlayer.mPos.y),
               "player position");
        Expect(g.mPlayer.mPos.x == 640.0f && g.mPlayer.mPos.y == 360.0f,
               "player box off the drawn character");
    }
};

std::vector<KeyHold> TutorialRoute() {
    std::ifstream in("tests/replay/scripts/tutorial_to_result.keys");
    std::vector<KeyHold> holds;
    std::string error;
    if (!ParseKeyScript(in, &holds, &error)) {
        std::fprintf(stderr, "tutorial route: %s\n", error.c_str());
        std::exit(2);
    }
    return holds;
}

// A walk that goes somewhere on every map: a few strokes each way.
void Wander(Soak& soak, uint32_t* seed, int64_t updates) {
    const int32_t arrows[] = {plat::KEY_UP, plat::KEY_DOWN, plat::KEY_LEFT,
                              plat::KEY_RIGHT};
    for (int64_t done = 0; done < updates && !soak.Done();) {
        *seed = *seed * 1103515245u + 12345u;
        const int64_t n = 20 + (*seed >> 16) % 100;
        soak.Hold({arrows[(*seed >> 8) & 3]}, n);
        done += n;
    }
}

// One round: the tutorial to its goal, the result, then one stage from the
// select walked for a while and left with SPACE, then K back to the title.
void Round(Soak& soak, const std::vector<KeyHold>& route, int32_t stage,
           uint32_t* seed) {
    for (const KeyHold& hold : route) soak.Hold(hold.keys, hold.updates);
    if (soak.run.Game().mScene != SCENE_SELECT) {
        soak.Fail("the tutorial route did not lead through the result");
        return;
    }
    ++soak.goals;
    // The cursor from where the last round left it.
    while (soak.run.Game().mStageSelect.mSelect != stage && !soak.Done()) {
        soak.Hold({plat::KEY_RIGHT}, 2);
        soak.Hold(kNone, 2);
        if (soak.run.Game().mStageSelect.mSelect == SELECT_STAGES &&
            stage != SELECT_STAGES) {
            soak.Hold({plat::KEY_UP}, 1);
            soak.Hold({plat::KEY_LEFT}, 2);
            soak.Hold(kNone, 2);
            soak.Hold({plat::KEY_LEFT}, 2);
            soak.Hold(kNone, 2);
        }
    }
    soak.Hold({plat::KEY_RETURN}, 1);
    soak.Hold(kNone, 180);
    Wander(soak, seed, 1500);
    soak.Hold({plat::KEY_SPACE}, 1);
    soak.Hold(kNone, 300);  // the select blinks on its own
    soak.Hold({plat::KEY_K}, 1);
    soak.Hold(kNone, 200);
}

// The tutorial played for the rest of the run, each time from a time and a
// step count just short of the most the screens can show. A walk that finds
// the goal ends a stint; the next one starts from the title again.
void LongStage(Soak& soak, uint32_t* seed) {
    CGameFrame& g = soak.run.Game();
    while (!soak.Done()) {
        soak.Hold({plat::KEY_K}, 1);
        soak.Hold(kNone, 10);
        soak.Hold({plat::KEY_RETURN}, 1);
        soak.Hold(kNone, 180);
        g.mTimer.mHourTen = g.mTimer.mHourOne = 9;
        g.mTimer.mMinuteTen = 5;
        g.mTimer.mMinuteOne = 8;
        for (int32_t& digit : g.mPlayer.mStepDigit) digit = 9;
        g.mPlayer.mStepDigit[0] = 0;  // 99990: the counter passes 99999 soon
        const int64_t from = soak.run.Updates();
        while (!soak.Done() && g.mScene == SCENE_PLAY) Wander(soak, seed, 1000);
        if (!soak.failure.empty() || soak.run.Updates() - from < 10000) continue;

        // Two minutes of play and more than ten steps later both counters
        // are past what the screens show; the result screen shows its most.
        if (g.mScene == SCENE_PLAY) g.mResult.Update();
        const int32_t lastTime[TIME_DIGITS] = {9, 9, 5, 9, 5, 9};
        for (int32_t i = 0; i < TIME_DIGITS; ++i)
            soak.Expect(g.mResult.mTimeDigit[i] == lastTime[i],
                        "the time did not stop at 99:59:59");
        for (int32_t digit : g.mResult.mStepDigit)
            soak.Expect(digit == 9, "the steps past 99999 do not show 99999");
        ++soak.longStints;
    }
}

int64_t StepCount(const CPlayer& player) {
    int64_t count = 0;
    for (int i = 4; i >= 0; --i) count = count * 10 + player.mStepDigit[i];
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t updates = argc > 1 ? std::atoll(argv[1]) : 120000;
    const QuietStdout noTrace;
    Soak soak(updates);
    const std::vector<KeyHold> route = TutorialRoute();
    uint32_t seed = 1;

    const auto start = std::chrono::steady_clock::now();
    // Half the run in rounds over every scene, with long idle spells...
    for (int32_t round = 0; soak.run.Updates() < updates / 2 && !soak.Done();
         ++round) {
        Round(soak, route, 1 + round % SELECT_STAGES, &seed);
        if (round % 7 == 6) soak.Hold(kNone, 30000);  // on the title
    }
    // ... the other half in long stages, past the timer's end.
    LongStage(soak, &seed);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();

    const CGameFrame& g = soak.run.Game();
    int32_t time[TIME_DIGITS];
    g.mTimer.Digits(time);
    std::fprintf(stderr,
                 "%lld updates in %.1f s, %lld stage starts, %lld goals, %lld long "
                 "stints, at most %d "
                 "footprints, timer %d%d:%d%d:%d%d, %lld steps, %lld allocations "
                 "after warm-up\n",
                 static_cast<long long>(soak.run.Updates()), seconds,
                 static_cast<long long>(soak.stageStarts),
                 static_cast<long long>(soak.goals),
                 static_cast<long long>(soak.longStints), soak.maxFootprints,
                 time[0], time[1], time[2], time[3], time[4], time[5],
                 static_cast<long long>(StepCount(g.mPlayer)),
                 static_cast<long long>(gAllocations));
    std::fprintf(stderr, "last update: %s\n", soak.run.DescribeUpdate().c_str());
    if (soak.failure.empty() && soak.longStints == 0)
        soak.Fail("no long stage ran both counters past their end");
    if (!soak.failure.empty()) {
        std::fprintf(stderr, "FAILED at %s\n", soak.failure.c_str());
        return 1;
    }
    return 0;
}
