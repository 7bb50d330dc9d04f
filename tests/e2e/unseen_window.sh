#!/usr/bin/env bash
# A window nobody can see (unmapped, as a minimised one is) keeps the game
# updating at 60 a second, and the picture comes back when it is shown.
# Usage: unseen_window.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"

# The update rate, once a second on standard error.
export KELDORAIN_TRACE_FPS=1
e2e_start_xvfb
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"

# RETURN starts the fades towards the tutorial (about three seconds); they
# run their course out of sight.
window=$(window_id KELDORAIN)
hold_key Return
xdotool windowunmap "$window"
seen_before=$(grep -c "^updates/s" "$E2E_WORK/game.err")
sleep 5
# The first report may reach back to before the window went.
unseen_rates=$(grep "^updates/s" "$E2E_WORK/game.err" |
    tail -n +$((seen_before + 2)) | awk '{ print int($5) }')
echo "    updates a second while unseen: $(echo $unseen_rates)"
check "the game keeps updating while unseen" \
    at_least "$(echo "$unseen_rates" | grep -c .)" 3
check "at 60 a second" at_least "$(echo "$unseen_rates" | sort -n | head -1)" 55

xdotool windowmap --sync "$window"
# Without a window manager nobody gives the focus back.
xdotool windowfocus --sync "$window"
check "shown again, it draws the tutorial the fades led to" \
    wait_for 10 timer_shown
hold_key Escape
check "ESC still ends the game" wait_for 10 game_ended
check "with status 0" at_most "$(game_status)" 0
e2e_finish
