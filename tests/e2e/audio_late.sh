#!/usr/bin/env bash
# The game starts before its sound server (at login, or while the server
# restarts): it plays silent and says so once; when the server comes up the
# game is heard through it, the title music going as on any start, and it
# still ends cleanly.
# Usage: audio_late.sh <game program> <folder holding "GameResource v1.2">
# E2E_AUDIO_DRIVER picks SDL's driver; "any" leaves the choice to SDL.
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$(realpath "$2")/GameResource v1.2"

e2e_start_xvfb
use_sound_server

E2E_AUDIO_DRIVER=${E2E_AUDIO_DRIVER:-pulseaudio} start_game "$game" "$content"
answer_no_to_the_question
check "the title shows without a sound server" \
    wait_for 10 shows_something 640 300 200 100
silent_lines() { grep -c "plays silent until" "$E2E_WORK/game.err"; }
said_silent() { [ "$(silent_lines)" -ge 1 ]; }
check "the game says it plays silent" wait_for 10 said_silent

# A few more tries fail before the server comes; none adds a line.
sleep 4
check "once, not at every try" at_most "$(silent_lines)" 1

start_sound_server
check "the game plays through the server that came late" wait_for 20 sounding
start_listening
check "and the title music is heard" wait_for 10 heard_loud
e2e_stop "$E2E_LISTEN_PID"

check "and says nothing more once it is heard" at_most "$(silent_lines)" 1
quit_with_escape
e2e_finish
