#!/usr/bin/env bash
# The game players run reads none of the tests' and benchmarks' switches:
# none of their names is in the program, and started with all of them set
# it still asks the start-up question, paces by the display's rate (Xvfb
# reports none: the deadline) and writes no start-up time. The test game,
# started the same way, takes them.
# Usage: test_switches.sh <game program> <test game program> <source folder>
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
test_game=$(realpath "$2")
content="$3/GameResource v1.2"
names='KELDORAIN_(BENCH|PACING|SPRITES)'

check "the game holds none of the switches' names" \
    sh -c "! grep -qaE '$names' '$game'"
check "the test game holds all three" \
    test "$(grep -aoE "$names" "$test_game" | sort -u | wc -l)" -eq 3

export KELDORAIN_BENCH=1 KELDORAIN_PACING=vsync KELDORAIN_SPRITES=plain \
    KELDORAIN_TRACE_FPS=1
e2e_start_xvfb
paced() { grep -q "pacing: " "$E2E_WORK/game.err"; }

start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"
wait_for 10 paced
grep "pacing: " "$E2E_WORK/game.err"
check "the game paces by the display's rate" \
    grep -q "pacing: deadline" "$E2E_WORK/game.err"
check "and writes no start-up time" \
    sh -c "! grep -q 'first frame presented' '$E2E_WORK/game.err'"
quit_with_escape

start_game "$test_game" "$content"
check "the test game writes its start-up time" \
    wait_for 15 grep -q "first frame presented" "$E2E_WORK/game.err"
check "without asking the question" sh -c "! xwininfo -root -tree | grep -qF '\"確認\": '"
check "its window is there" has_window KELDORAIN
wait_for 10 paced
check "and keeps vsync at any rate" \
    grep -q "pacing: vsync" "$E2E_WORK/game.err"
quit_with_escape
e2e_finish
