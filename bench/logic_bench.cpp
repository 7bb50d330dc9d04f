// The game logic on the recording platform: one play update and one play
// draw. Run from the repository root, where the maps are.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "alloc_count.h"
#include "cgameframe.h"
#include "fake_platform.h"
#include "play_scene.h"

namespace {

// Updates run before anything is timed: the fake's record lists have grown
// to their size and the first footprints are out.
constexpr int32_t WARM_UP_UPDATES = 500;

// Play updates whose own allocations were counted, over every run.
uint64_t gUpdateAllocations = 0;

class WalkingGame {
public:
    WalkingGame() {
        fake::Reset();
        mGame = std::make_unique<CGameFrame>();
        mGame->Construct();
        mGame->LoadTextures();
        bench::EnterPlay(*mGame);
        for (int32_t i = 0; i < WARM_UP_UPDATES; ++i) Update();
    }

    // One play update with this update's arrow key held; returns the
    // allocations the update itself made.
    uint64_t Update() {
        const int32_t key = bench::WalkKey(mUpdates);
        if (key != mHeldKey) {
            if (mHeldKey != 0) fake::SetKey(mHeldKey, false);
            fake::SetKey(key, true);
            mHeldKey = key;
        }
        bench::StayInPlay(*mGame);
        // The fake records every sound call; forgetting them keeps its list
        // from growing (clear keeps the storage).
        fake::Recorded().soundCalls.clear();
        const uint64_t before = bench::AllocationsOnThisThread();
        mGame->Update();
        ++mUpdates;
        return bench::AllocationsOnThisThread() - before;
    }

    CGameFrame& Game() { return *mGame; }

private:
    std::unique_ptr<CGameFrame> mGame;
    int64_t mUpdates = 0;
    int32_t mHeldKey = 0;
};

void BM_PlayUpdate(benchmark::State& state) {
    WalkingGame walking;
    uint64_t allocations = 0;
    for (auto _ : state) allocations += walking.Update();
    gUpdateAllocations += allocations;
    state.counters["allocs/update"] = benchmark::Counter(
        double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlayDraw(benchmark::State& state) {
    WalkingGame walking;
    for (auto _ : state) walking.Game().Draw();
    state.counters["draws"] =
        double(fake::Recorded().frameDraws.size());
}
BENCHMARK(BM_PlayDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("play update allocations: %llu\n",
                static_cast<unsigned long long>(gUpdateAllocations));
    // An update that allocates breaks a rule of play: fail the run.
    return gUpdateAllocations == 0 ? 0 : 1;
}
