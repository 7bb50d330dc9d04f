#!/usr/bin/env bash
# The sound device goes away while the game plays (the sound server ends, as
# when a headset is pulled): the game plays on silently; when the server
# comes back the game is heard through it again, and still ends cleanly.
# Usage: audio_lost.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$(realpath "$2")/GameResource v1.2"

e2e_start_xvfb

use_sound_server
start_sound_server

E2E_AUDIO_DRIVER=pulseaudio start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"
check "the game plays its sound through the server" wait_for 10 sounding

hold_key Return 0.3
wait_for 15 timer_shown || e2e_fail "the tutorial showed up"

# Pull the device away in the middle of play.
kill "$E2E_PULSE_PID"
wait "$E2E_PULSE_PID" 2>/dev/null
sleep 1
game_running() { ! game_ended; }
check "the game runs on without its sound device" game_running
shot before
check "and still walks: the field moves" \
    at_least "$(field_moved_walking before)" 50000

# The server comes back: the game finds it within a few seconds, and the
# title music (K back to the title) is heard through it.
start_sound_server
check "the game plays through the restarted server" wait_for 15 sounding
start_listening
hold_key k 0.3
check "and the title music is heard again" wait_for 10 heard_loud
e2e_stop "$E2E_LISTEN_PID"

hold_key Escape 0.2
check "ESC ends the game" wait_for 10 game_ended
check "with status 0" at_most "$(game_status)" 0
e2e_finish
