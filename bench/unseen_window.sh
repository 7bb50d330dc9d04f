#!/usr/bin/env bash
# The game's CPU time while its window is seen and while it is unmapped (as
# a minimised window is), and its update rate meanwhile; run by
# run_bench.sh from the repository root, in an Xvfb of its own.
#   unseen_window.sh <test game program> <seconds per phase> <result file>
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
game=$1
seconds=$2
result=$3

# CPU seconds (user and system, every thread) the process has used.
cpu_seconds() {
    awk -v tick="$(getconf CLK_TCK)" '{ print ($14 + $15) / tick }' \
        "/proc/$1/stat"
}

# Per cent of one core over <seconds>.
cpu_percent() {
    local before after
    before=$(cpu_seconds "$1")
    sleep "$2"
    after=$(cpu_seconds "$1")
    awk -v a="$before" -v b="$after" -v s="$2" \
        'BEGIN { printf "%.1f", 100 * (b - a) / s }'
}

e2e_start_xvfb 1920x1080x24
env KELDORAIN_BENCH=1 KELDORAIN_TRACE_FPS=1 SDL_AUDIODRIVER=dummy \
    "$game" >/dev/null 2>"$result.err" &
pid=$!
E2E_PIDS+=($pid)
wait_for 20 has_window KELDORAIN || e2e_fail "the game window appeared"
sleep 2  # the title up, start-up behind
seen=$(cpu_percent "$pid" "$seconds")
xdotool windowunmap "$(window_id KELDORAIN)"
sleep 1
reports_before=$(grep -c "^updates/s" "$result.err")
unseen=$(cpu_percent "$pid" "$seconds")
# The mean of the once-a-second reports made wholly out of sight.
rate=$(grep "^updates/s" "$result.err" | tail -n +$((reports_before + 2)) |
    awk '{ sum += $5; n++ } END { if (n) printf "%.3f", sum / n }')
{
    echo "seen_cpu_percent=$seen"
    echo "unseen_cpu_percent=$unseen"
    echo "unseen_updates_per_second=${rate:-none}"
} >"$result"
cat "$result"
e2e_finish
