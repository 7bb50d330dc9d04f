#!/usr/bin/env bash
# Best runs kept in the real game: the tutorial walked to its goal twice,
# the second time slower; the result screen marks the first as a new record
# and keeps showing it after the second; the game started again reads it
# back, and the stage select shows a stage's record that another copy of
# the game saved. Last, with the records held by another, the run is marked
# as not saved and ESC still ends the game at once.
# Usage: records.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"
records="$XDG_DATA_HOME/keldorain/records"

# The result screen's title band, its fade-in over.
shows_result() { shows_picture "$content/texture/result.png"; }
shows_select() { shows_picture "$content/texture/stageSelect.png"; }

# Into the tutorial from the title, `wait` seconds standing, to the goal and
# the result screen, shot as <name>.
clear_the_tutorial() {
    hold_key Return 0.3
    wait_for 20 timer_shown || e2e_fail "the tutorial began"
    sleep "$2"
    walk_the_tutorial
    check "$1: the result screen came" wait_for 20 shows_result
    shot "$1"
}

# the record line and the new-record mark of a result shot
record_line() { game_crop "$1" 712 32 300 564 "$1-line"; }
new_record_mark() {
    game_crop "$1" 320 48 480 242 "$1-mark"
    crop "$content/texture/result.png" 320 48 480 242 "$E2E_WORK/bare-mark.png"
    differing_pixels "$E2E_WORK/bare-mark.png" "$E2E_WORK/$1-mark.png" 3%
}
same_pictures() { [ "$(differing_pixels "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" 3%)" -eq 0 ]; }
# the best-time row under stage number n (1 to 6) of a select shot
under_number() {
    local x=(197 519 837 197 517 837) y=(248 248 248 608 608 608)
    game_crop "$1" 256 32 "${x[$2 - 1]}" "${y[$2 - 1]}" "$1-under-$2"
}

e2e_start_xvfb
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"

started=$SECONDS
clear_the_tutorial first 0
# A slower run stands still first for a time the first run's sets
# (harness.json).
SLOWER=$(slower_standing $((SECONDS - started)))
check "the first clear is saved at once" test -s "$records"
cp "$records" "$E2E_WORK/after-first"
check "the file holds the tutorial's run" grep -qE '^stage 0 [0-9]+ [0-9]+$' "$records"
check "the first clear shows NEW RECORD" at_least "$(new_record_mark first)" 500
record_line first

hold_key Return 0.3
check "on to the stage select" wait_for 20 shows_select
shot select-before
hold_key k 0.3
wait_for 10 shows_something 640 300 200 100

clear_the_tutorial second "$SLOWER"
check "the slower run leaves the records as they were" \
    cmp -s "$records" "$E2E_WORK/after-first"
check "and shows no NEW RECORD" at_most "$(new_record_mark second)" 0
record_line second
check "the record line still shows the first run" same_pictures first-line second-line
hold_key Escape 0.2
check "ESC ends the game" wait_for 10 game_ended

# Another copy of the game cleared stage 1 meanwhile.
sed -i 's/^end$/stage 1 3723 85\nend/' "$records"

start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up again"
clear_the_tutorial third "$SLOWER"
record_line third
check "started again, the result shows the first run" same_pictures first-line third-line
hold_key Return 0.3
check "on to the stage select" wait_for 20 shows_select
shot select-after
for n in 1 2; do
    under_number select-before $n
    under_number select-after $n
done
check "stage 1 now shows a time where it showed dashes" \
    at_least "$(differing_pixels "$E2E_WORK/select-before-under-1.png" \
        "$E2E_WORK/select-after-under-1.png" 3%)" 300
check "stage 2 still shows its dashes" same_pictures select-before-under-2 select-after-under-2
check "the stage select's dashes are drawn" at_least "$(game_share 80% select-before 256 32 519 248)" 10
grep -q '^stage 0 ' "$records" && grep -q '^stage 1 3723 85$' "$records"
check "both records are still in the file" test $? = 0
quit_with_escape
check "nothing went wrong on standard error" no_errors_reported

# Another copy of the game holds the records (stopped while saving): the
# goal does not wait for it, the result says the record was not saved, and
# ESC still ends the game at once. A slow record of the tutorial makes this
# run a new one.
sed -i 's/^stage 0 .*/stage 0 9999999 9999/' "$records"
cp "$records" "$E2E_WORK/before-held"
timeout 120 python3 -c 'import fcntl, sys, time
lock = open(sys.argv[1], "a")
fcntl.flock(lock, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(120)' "$XDG_DATA_HOME/keldorain/records.lock" >"$E2E_WORK/holder.out" &
holder=$!
wait_for 10 grep -q held "$E2E_WORK/holder.out" || e2e_fail "the lock was taken"
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up with the lock held"
clear_the_tutorial held 0
new_record_mark first >/dev/null
check "the lock held: the result marks the run" at_least "$(new_record_mark held)" 500
check "and the mark is not NEW RECORD" at_least \
    "$(differing_pixels "$E2E_WORK/first-mark.png" "$E2E_WORK/held-mark.png" 3%)" 500
hold_key Escape 0.2
check "the lock held: ESC ends the game within seconds" wait_for 5 game_ended
kill "$holder"
check "the records were left as they were" cmp -s "$records" "$E2E_WORK/before-held"
check "and the game said the run could not be kept" \
    grep -q "new records could not be kept" "$E2E_WORK/game.err"

e2e_finish
