#!/usr/bin/env bash
# The sound device goes away while the game plays (the sound server ends, as
# when a headset is pulled): the game plays on silently; when the server
# comes back the game is heard through it again, and still ends cleanly.
# Usage: audio_lost.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$(realpath "$2")/GameResource v1.2"

e2e_start_xvfb

# A sound server of our own, with a sink that plays into nothing; its
# monitor hears what a player would.
pulse="$E2E_WORK/pulse"
mkdir -p "$pulse"
export PULSE_SERVER="unix:$pulse/native"
start_sound_server() {
    env -u DISPLAY HOME="$pulse" XDG_RUNTIME_DIR="$pulse" pulseaudio -n \
        --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" \
        --load="module-null-sink sink_name=speakers" >>"$E2E_WORK/pulse.log" 2>&1 &
    pulse_pid=$!
    E2E_PIDS+=("$pulse_pid")
    wait_for 10 pactl info >/dev/null 2>&1 ||
        { e2e_fail "the sound server started"; e2e_finish; }
}
start_sound_server

E2E_AUDIO_DRIVER=pulseaudio start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"
sounding() { pactl list short sink-inputs 2>/dev/null | grep -q .; }
check "the game plays its sound through the server" wait_for 10 sounding

hold_key Return 0.3
wait_for 15 timer_shown || e2e_fail "the tutorial showed up"

# Pull the device away in the middle of play.
kill "$pulse_pid"
wait "$pulse_pid" 2>/dev/null
sleep 1
game_running() { ! game_ended; }
check "the game runs on without its sound device" game_running
shot before
check "and still walks: the field moves" \
    at_least "$(field_moved_walking before)" 50000

# The server comes back: the game finds it within a few seconds, and the
# title music (K back to the title) is heard through it.
rm -f "$pulse/native"
start_sound_server
check "the game plays through the restarted server" wait_for 15 sounding
parec -d speakers.monitor >"$E2E_WORK/heard.raw" 2>>"$E2E_WORK/pulse.log" &
parec_pid=$!
E2E_PIDS+=("$parec_pid")
hold_key k 0.3
loud() {
    [ "$(tr -d '\0' <"$E2E_WORK/heard.raw" | head -c 1000 | wc -c)" -ge 1000 ]
}
check "and the title music is heard again" wait_for 10 loud
e2e_stop "$parec_pid"

hold_key Escape 0.2
check "ESC ends the game" wait_for 10 game_ended
check "with status 0" at_most "$(game_status)" 0
e2e_finish
