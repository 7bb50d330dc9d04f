#!/usr/bin/env bash
# make bench: every figure of docs/performance.md, measured in one go.
#   bench/run_bench.sh <build dir> <browser game's page folder> \
#       [<Windows build dir>, build-windows by default]
# Real-window figures come from Xvfb servers of their own; the results stay
# in <build dir>/bench-results, and the figures block and the interval plot
# in docs/ are rewritten.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "$1" && pwd)
WEB_PAGE=$(cd "$2" && pwd)
WINDOWS_BUILD=$(cd "${3:-$(dirname "$0")/../build-windows}" && pwd)
OUT="$BUILD/bench-results"
PLAY_SECONDS=${BENCH_PLAY_SECONDS:-60}
STARTS=${BENCH_STARTS:-9}
SCENE_SECONDS=${BENCH_SCENE_SECONDS:-4}
SCENE_ROUNDS=${BENCH_SCENE_ROUNDS:-5}
WEAK_CPUS=${BENCH_WEAK_CPUS:-0,1}
source "$ROOT/tests/e2e/e2e_lib.sh"
rm -rf "$OUT" && mkdir -p "$OUT"
cd "$ROOT"  # the content folder and the maps are found from here

echo "== logic on the recording platform"
"$BUILD/bench/keldorain_bench_logic" --benchmark_min_time=1 \
    --benchmark_out="$OUT/logic.json" --benchmark_out_format=json \
    >"$OUT/logic.out" 2>&1 || e2e_fail "a play update allocated"
grep -E "^BM_|allocations" "$OUT/logic.out"

# frame_run <name> <empty s> <play s> [VAR=value...]: the frame harness on a
# display of its own, in the background.
frame_run() {
    local name=$1 empty=$2 play=$3
    shift 3
    e2e_start_xvfb 1920x1080x24
    env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy "$@" \
        "$BUILD/bench/keldorain_bench_frame" "$empty" "$play" \
        "$OUT/$name.intervals" >"$OUT/$name.out" 2>"$OUT/$name.err" &
    E2E_PIDS+=($!)
    RUN_PIDS+=($!)
}

echo "== whole frame and pacing on OpenGL (${PLAY_SECONDS} s of play, 3 runs side by side)"
RUN_PIDS=()
frame_run opengl 10 "$PLAY_SECONDS"
frame_run opengl_no_vsync 2 "$PLAY_SECONDS" SDL_RENDER_VSYNC=0
frame_run opengl_forced_vsync 2 "$PLAY_SECONDS" KELDORAIN_PACING=vsync
for pid in "${RUN_PIDS[@]}"; do wait "$pid" || e2e_fail "frame run $pid"; done

echo "== whole frame on the software renderer"
RUN_PIDS=()
frame_run software 10 10 SDL_RENDER_DRIVER=software
wait "${RUN_PIDS[0]}" || e2e_fail "software frame run"

echo "== each scene against the cheapest program that shows it ($SCENE_ROUNDS rounds of ${SCENE_SECONDS} s, alternating)"
e2e_start_xvfb 1920x1080x24
"$BUILD/bench/keldorain_bench_record" --scenes >"$OUT/scenes.txt"
SCENES=$(cat "$OUT/scenes.txt")
for scene in $SCENES; do
    "$BUILD/bench/keldorain_bench_record" "$scene" 600 \
        "$OUT/$scene.draws" >/dev/null || e2e_fail "record $scene"
done
scene_game() {
    env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy \
        "$BUILD/bench/keldorain_bench_frame" scene "$1" "$SCENE_SECONDS" \
        2>>"$OUT/scenes.err" | grep = >"$OUT/$1-$2.game" ||
        e2e_fail "game in $1"
}
scene_ideal() {
    "$BUILD/bench/keldorain_bench_ideal" "$OUT/$1.draws" "$SCENE_SECONDS" \
        >"$OUT/$1-$2.ideal" 2>>"$OUT/scenes.err" || e2e_fail "ideal $1"
}
for round in $(seq "$SCENE_ROUNDS"); do
    for scene in $SCENES; do
        # Each goes first in every other round, so a drifting load evens out.
        if [ $((round % 2)) -eq 1 ]; then
            scene_game "$scene" "$round"; scene_ideal "$scene" "$round"
        else
            scene_ideal "$scene" "$round"; scene_game "$scene" "$round"
        fi
    done
    "$BUILD/bench/keldorain_bench_ideal" - "$SCENE_SECONDS" \
        >"$OUT/empty-$round.ideal" 2>>"$OUT/scenes.err" || e2e_fail "empty"
    cut -d' ' -f1-3 /proc/loadavg >"$OUT/load-$round.txt"
done

echo "== a weak machine: CPUs $WEAK_CPUS only, windowed and at 1920 x 1080"
# The picture scaled to a 1920 x 1080 window costs what full screen on such
# a display costs: the same pixels, scaled the same way. Xvfb draws on the
# same CPUs.
e2e_start_xvfb 1920x1080x24
taskset -acp "$WEAK_CPUS" "${E2E_PIDS[-1]}" >/dev/null
for size in 1280x720 1920x1080; do
    env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy KELDORAIN_BENCH_WINDOW=$size \
        taskset -c "$WEAK_CPUS" "$BUILD/bench/keldorain_bench_frame" 1 \
        "$PLAY_SECONDS" "$OUT/weak-$size.intervals" >"$OUT/weak-$size.out" \
        2>>"$OUT/weak.err" || e2e_fail "weak play at $size"
    for scene in $SCENES; do
        env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy KELDORAIN_BENCH_WINDOW=$size \
            taskset -c "$WEAK_CPUS" "$BUILD/bench/keldorain_bench_frame" scene \
            "$scene" "$SCENE_SECONDS" 2>>"$OUT/weak.err" | grep = \
            >"$OUT/weak-$size-$scene.game" || e2e_fail "weak game in $scene"
        env KELDORAIN_BENCH_WINDOW=$size taskset -c "$WEAK_CPUS" \
            "$BUILD/bench/keldorain_bench_ideal" "$OUT/$scene.draws" \
            "$SCENE_SECONDS" >"$OUT/weak-$size-$scene.ideal" \
            2>>"$OUT/weak.err" || e2e_fail "weak ideal $scene"
    done
done
echo "$SCENE_SECONDS $WEAK_CPUS" >"$OUT/weak.txt"

echo "== the kept picture or every frame straight, CPUs $WEAK_CPUS only at 1920 x 1080 ($SCENE_ROUNDS rounds of ${SCENE_SECONDS} s, alternating)"
bash "$ROOT/bench/kept_or_straight.sh" "$BUILD" "$OUT" "$OUT/scenes.txt" \
    "$WEAK_CPUS" "$SCENE_SECONDS" "$SCENE_ROUNDS" || e2e_fail "kept or straight"

echo "== the Windows game in each scene against its floor, under Wine ($SCENE_ROUNDS rounds of ${SCENE_SECONDS} s, alternating)"
/usr/bin/python3 "$ROOT/bench/wine_scenes.py" "$BUILD" "$WINDOWS_BUILD" \
    "$OUT/windows" "$SCENE_SECONDS" "$SCENE_ROUNDS" || e2e_fail "Windows scenes"

echo "== start-up, $STARTS starts each"
e2e_start_xvfb 1920x1080x24
for i in $(seq "$STARTS"); do
    env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy \
        "$BUILD/bench/keldorain_bench_startup" "$BUILD/keldorain_test_game" \
        >>"$OUT/startup_game.txt" 2>>"$OUT/startup.err" ||
        e2e_fail "game start $i"
    "$BUILD/bench/keldorain_bench_startup" \
        "$BUILD/bench/keldorain_bench_empty_window" \
        >>"$OUT/startup_empty.txt" 2>>"$OUT/startup.err" ||
        e2e_fail "empty window start $i"
done

echo "== CPU with the window seen, then unmapped"
bash "$ROOT/bench/unseen_window.sh" "$BUILD/keldorain_test_game" 10 \
    "$OUT/unseen.out" ||
    e2e_fail "unseen window run"

echo "== browser game: page load to the first title frame, $STARTS starts each"
node "$ROOT/bench/web_load.js" "$WEB_PAGE" "$STARTS" >"$OUT/web_load.txt" \
    2>"$OUT/web_load.err" || e2e_fail "browser page load"

# The browser game against its floor page (bench/web_floor.js), on the
# scenes recorded above, with the game's page held in a scene built here
# (make web has configured its tree).
cmake --build --preset web -j 4 --target keldorain_bench_scene \
    >"$OUT/web_floor_build.out" 2>&1 || e2e_fail "build the browser bench page"
WEB_BENCH_PAGE=${BENCH_WEB_BENCH_PAGE:-$ROOT/build-wasm/bench-page}
WEB_SECONDS=${BENCH_WEB_SECONDS:-4}
WEB_ROUNDS=${BENCH_WEB_ROUNDS:-5}
echo "== browser game in each scene against its floor page ($WEB_ROUNDS rounds of ${WEB_SECONDS} s, alternating)"
node "$ROOT/bench/web_floor.js" "$WEB_BENCH_PAGE" "$OUT" "$WEB_SECONDS" \
    "$WEB_ROUNDS" $SCENES >"$OUT/web_floor.txt" 2>"$OUT/web_floor.err" ||
    e2e_fail "browser floor"
cut -d' ' -f1-3 /proc/loadavg >"$OUT/web_floor_load.txt"

/usr/bin/python3 "$ROOT/bench/report.py" "$OUT" "$ROOT/docs" ||
    e2e_fail "report"
[ "$E2E_FAILED" -eq 0 ] || cp -r "$OUT" "$E2E_WORK/"
e2e_finish
