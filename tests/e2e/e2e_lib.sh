# Shared by the end-to-end scripts: an X server of their own, screenshots and
# picture checks. Every process started here is stopped by its PID on exit.
# E2E_KEEP=1 keeps the pictures and logs of a passing run too.
set -u

E2E_PIDS=()
E2E_FAILED=0
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/keldorain-e2e.XXXXXX")
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Each run keeps its best runs in a folder of its own, never the machine's.
export XDG_DATA_HOME="$E2E_WORK/data"

# Stops a process we started: politely, then for certain.
e2e_stop() {
    kill "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return; }
    local i
    for i in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# Last started first: a client that loses its X server on the way out may
# hang in its exit handlers.
e2e_cleanup() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        e2e_stop "${E2E_PIDS[i]}"
    done
    if [ "$E2E_FAILED" -eq 0 ] && [ -z "${E2E_KEEP:-}" ]; then
        rm -rf "$E2E_WORK"
    else
        echo "pictures and logs kept in $E2E_WORK"
    fi
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*"
    E2E_FAILED=1
}

e2e_pass() {
    echo "ok: $*"
}

# check <description> <command...>: records a failure when the command fails.
check() {
    local what=$1
    shift
    if "$@"; then e2e_pass "$what"; else e2e_fail "$what"; fi
}

e2e_finish() {
    [ "$E2E_FAILED" -eq 0 ] || exit 1
    exit 0
}

# Starts Xvfb on a free display and exports DISPLAY. Without -noreset the
# server starts over each time its last client goes and refuses whoever
# connects meanwhile: the game was told the display did not answer (28 of
# 600 connections refused from six clients coming and going at once).
e2e_start_xvfb() {
    local size=${1:-1920x1080x24}
    exec 3>"$E2E_WORK/display"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset \
        >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    exec 3>&-
    local i
    for i in $(seq 100); do
        [ -s "$E2E_WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$E2E_WORK/display" ] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$(head -n1 "$E2E_WORK/display")"
}

# wait_for <seconds> <command...>: true once the command succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The id of the top-level window with this exact title, if there is one.
window_id() {
    xwininfo -root -tree 2>/dev/null | grep -F -- "\"$1\": " |
        awk '{ print $1; exit }'
}

has_window() { [ -n "$(window_id "$1")" ]; }

# "x y width height" of a window on the screen.
window_geometry() {
    [ -n "$1" ] || { echo "0 0 0 0"; return 1; }
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF }
        /Height:/ { h = $NF } END { print x, y, w, h }'
}

# "x y" of a window's top-left corner on the screen.
window_origin() { window_geometry "$1" | awk '{ print $1, $2 }'; }

# Holds a key long enough for a frame poll to see it.
hold_key() {
    xdotool keydown "$1"
    sleep "${2:-0.3}"
    xdotool keyup "$1"
}

# shot <name>: the whole screen as $E2E_WORK/<name>.png.
shot() {
    xwd -root -silent | /usr/bin/convert xwd:- "png:$E2E_WORK/$1.png"
}

# crop <picture> <w> <h> <x> <y> <out>: a region of a picture.
crop() {
    /usr/bin/convert "$1" -crop "$2x$3+$4+$5" +repage "$6"
}

# region_share <threshold> <picture> <w> <h> <x> <y>: per mille of the
# region's pixels brighter than the threshold: 6% for anything not black,
# 60% for light text, 80% for near white.
region_share() {
    /usr/bin/convert "$2" -crop "$3x$4+$5+$6" +repage -colorspace gray \
        -threshold "$1" -format '%[fx:int(1000*mean+0.5)]' info:
}

# Number of pixels that differ by more than <fuzz> between two pictures.
differing_pixels() {
    /usr/bin/compare -metric AE -fuzz "$3" "$1" "$2" null: 2>&1 |
        awk '{ print int($1) }'
}

# at_most <value> <limit>, at_least <value> <limit>: numeric checks that
# show the value they saw.
at_most() { echo "    saw $1, at most $2"; [ "$1" -le "$2" ]; }
at_least() { echo "    saw $1, at least $2"; [ "$1" -ge "$2" ]; }

# ---- a sound server of the run's own ----
# use_sound_server: the game and pactl are pointed at a pulseaudio of this
# run's own (started by start_sound_server), whose sink "speakers" plays
# into nothing; its monitor hears what a player would.
use_sound_server() {
    E2E_PULSE="$E2E_WORK/pulse"
    mkdir -p "$E2E_PULSE"
    export PULSE_SERVER="unix:$E2E_PULSE/native"
}

# start_sound_server: starts it (again: a socket left by the last one is
# taken away) and waits until it answers; its PID in E2E_PULSE_PID.
start_sound_server() {
    rm -f "$E2E_PULSE/native"
    env -u DISPLAY HOME="$E2E_PULSE" XDG_RUNTIME_DIR="$E2E_PULSE" pulseaudio -n \
        --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$E2E_PULSE/native" \
        --load="module-null-sink sink_name=speakers" >>"$E2E_WORK/pulse.log" 2>&1 &
    E2E_PULSE_PID=$!
    E2E_PIDS+=("$E2E_PULSE_PID")
    wait_for 10 pactl info >/dev/null 2>&1 ||
        { e2e_fail "the sound server started"; e2e_finish; }
}

# A program plays a stream through the server.
sounding() { pactl list short sink-inputs 2>/dev/null | grep -q .; }

# start_listening: records the sink's monitor into $E2E_WORK/heard.raw; its
# PID in E2E_LISTEN_PID.
start_listening() {
    parec -d speakers.monitor >"$E2E_WORK/heard.raw" 2>>"$E2E_WORK/pulse.log" &
    E2E_LISTEN_PID=$!
    E2E_PIDS+=("$E2E_LISTEN_PID")
}

# The recording holds sound, not just silence.
heard_loud() {
    [ "$(tr -d '\0' <"$E2E_WORK/heard.raw" | head -c 1000 | wc -c)" -ge 1000 ]
}

# ---- the game ----
GAME_PID=
GAME_ORIGIN_X=0
GAME_ORIGIN_Y=0

# sanitizer_preload <program>: for a program built with AddressSanitizer,
# the libraries to preload while it runs; nothing otherwise. The GL driver
# lives in modules that are unloaded before the leak report, which would
# leave what they still hold nameless and reported: loaded up front, they
# stay to the end. What remains that is not ours is in lsan.supp.
sanitizer_preload() {
    local lib=/usr/lib/x86_64-linux-gnu keep preload
    preload=$(ldd "$1" 2>/dev/null | awk '/libasan/ { print $3 }')
    [ -n "$preload" ] || return 0
    for keep in "$lib/libdrm.so.2" "$lib/dri/swrast_dri.so" \
        "$lib/libGLX_mesa.so.0"; do
        [ -e "$keep" ] && preload="$preload $keep"
    done
    echo "$preload"
}
E2E_LSAN_OPTIONS="suppressions=$E2E_LIB_DIR/lsan.supp:print_suppressions=0"

# no_sanitizer_report <standard error file>: true when it holds none, else
# shows the report.
no_sanitizer_report() {
    grep -q "Sanitizer" "$1" || return 0
    grep -A20 "ERROR: \|SUMMARY" "$1" | head -60
    return 1
}

# start_game <program> <content folder> [option...]: runs the game in a
# fresh working directory that holds the content, its sound going to a
# file (or to the SDL audio driver named in E2E_AUDIO_DRIVER; "any": SDL's
# own choice).
start_game() {
    rm -rf "$E2E_WORK/run"
    mkdir -p "$E2E_WORK/run"
    ln -s "$2" "$E2E_WORK/run/GameResource v1.2"
    start_game_in "$E2E_WORK/run" "$1" "${@:3}"
}

# start_game_in <working directory> <program> [option...]: the same, in a
# directory that may hold no content at all.
start_game_in() {
    local preload driver=()
    [ "${E2E_AUDIO_DRIVER:-}" = any ] ||
        driver=(SDL_AUDIODRIVER="${E2E_AUDIO_DRIVER:-disk}")
    preload=$(sanitizer_preload "$2")
    (
        # The plain C locale: the question must still show its Japanese.
        cd "$1" &&
            exec env -u LC_ALL -u SDL_AUDIODRIVER LANG=C "${driver[@]}" \
                SDL_DISKAUDIOFILE="$E2E_WORK/audio.raw" \
                ${preload:+LD_PRELOAD="$preload" LSAN_OPTIONS="$E2E_LSAN_OPTIONS"} \
                "$2" "${@:3}" >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err"
    ) &
    GAME_PID=$!
    E2E_PIDS+=("$GAME_PID")
}

# Escape on the start-up question: a window, not full screen.
answer_no_to_the_question() { answer_the_question Escape; }

# Return on the start-up question: full screen.
answer_yes_to_the_question() { answer_the_question Return; }

answer_the_question() {
    if ! wait_for 15 has_window "確認"; then
        e2e_fail "the start-up question appeared"
        e2e_finish
    fi
    e2e_pass "the start-up question appeared"
    local box x y width height
    box=$(window_id "確認")
    read -r x y width height < <(window_geometry "$box")
    sleep 0.3
    shot question
    # The text line lies in the upper half, above the buttons.
    check "the question's text is drawn" at_least "$(region_share 60% \
        "$E2E_WORK/question.png" $((width - 20)) $((height / 2 - 10)) \
        $((x + 10)) $((y + 10)))" 10
    xdotool key --window "$box" "$1"
    wait_for 10 has_window KELDORAIN || e2e_fail "the game window appeared"
    wait_for 10 sh -c "! xwininfo -root -tree | grep -qF '\"確認\": '"
    read -r GAME_ORIGIN_X GAME_ORIGIN_Y < <(window_origin \
        "$(window_id KELDORAIN)")
}

window_is_placed_at_50_50() {
    local geometry
    geometry=$(window_geometry "$(window_id KELDORAIN)")
    echo "    saw $geometry"
    [ "$geometry" = "50 50 1280 720" ]
}

# game_crop <shot> <w> <h> <x> <y> <out>: a region in game coordinates.
game_crop() {
    crop "$E2E_WORK/$1.png" "$2" "$3" $((GAME_ORIGIN_X + $4)) \
        $((GAME_ORIGIN_Y + $5)) "$E2E_WORK/$6.png"
}

# game_share <threshold> <shot> <w> <h> <x> <y>: region_share of a region
# given in game coordinates.
game_share() {
    region_share "$1" "$E2E_WORK/$2.png" "$3" "$4" $((GAME_ORIGIN_X + $5)) \
        $((GAME_ORIGIN_Y + $6))
}

# shows_something <w> <h> <x> <y>: a shot, in which this game region is
# mostly not black.
shows_something() {
    shot now
    [ "$(game_share 6% now "$@")" -gt 200 ]
}

game_ended() { ! kill -0 "$GAME_PID" 2>/dev/null; }

game_status() {
    local status=0
    wait "$GAME_PID" || status=$?
    echo "$status"
}

# "OK" on a line of its own, then rows of cell digits.
map_trace_printed() {
    awk 'prev == "OK" && /^[0-9]+$/ { found = 1 } { prev = $0 }
        END { exit !found }' "$E2E_WORK/game.out"
}

audio_captured() {
    [ -s "$E2E_WORK/audio.raw" ] &&
        [ "$(head -c 4000000 "$E2E_WORK/audio.raw" | tr -d '\0' | head -c 1 |
            wc -c)" -eq 1 ]
}

# SDL's disk driver announces itself; anything else is a fault.
no_errors_reported() {
    local other
    other=$(grep -v "disk i/o audio driver\|Writing to file" \
        "$E2E_WORK/game.err")
    [ -z "$other" ] || { echo "    saw: $other"; return 1; }
}

# The tutorial's timer digits show at the top left (shot as "tutorial"). The
# fades take about three seconds; a busy machine may need longer.
timer_shown() {
    shot tutorial
    [ "$(game_share 80% tutorial 512 64 64 10)" -ge 50 ]
}

# shows_picture <texture file>: a shot ("now") in which the band of rows 160
# to 240, clear of every overlay on the title, the stage select and the
# result screen, is the texture's own, texel for texel: its fade-in is over.
shows_picture() {
    shot now
    game_crop now 1280 80 0 160 now-band
    crop "$1" 1280 80 0 160 "$E2E_WORK/expected-band.png"
    [ "$(differing_pixels "$E2E_WORK/expected-band.png" \
        "$E2E_WORK/now-band.png" 1%)" -eq 0 ]
}

# field_moved_walking <shot before>: holds RIGHT for a second, shoots
# "walked", and prints how many pixels of the field changed.
field_moved_walking() {
    hold_key Right 1
    sleep 0.3
    shot walked
    game_crop "$1" 1280 440 0 80 field-before
    game_crop walked 1280 440 0 80 field-after
    differing_pixels "$E2E_WORK/field-before.png" "$E2E_WORK/field-after.png" 3%
}

# ---- what the three harnesses share: ../harness.json ----
E2E_HARNESS="$E2E_LIB_DIR/../harness.json"

# harness <key>...: the value under those keys; a list gives one line an
# item, and an item or an object that holds several gives them on one line.
harness() {
    python3 -c '
import json, sys
value = json.load(open(sys.argv[1]))
for key in sys.argv[2:]:
    value = value[key]
line = lambda v: " ".join(map(str, v.values() if isinstance(v, dict) else v))
if isinstance(value, list):
    print("\n".join(line(v) if isinstance(v, (list, dict)) else str(v)
                    for v in value))
else:
    print(line(value) if isinstance(value, dict) else value)
' "$E2E_HARNESS" "$@"
}

# slower_standing <seconds>: how long a run that must be slower stands
# still first, after a first run that took that long.
slower_standing() {
    python3 -c 'import json, sys
print(json.load(open(sys.argv[1]))["slower_run"]["stand_per_first_run"] *
      float(sys.argv[2]))' "$E2E_HARNESS" "$1"
}

# walk_to_wall <key> <seconds>: holds an arrow that long, then on while the
# field still slides (the looks harness.json allows), so that a busy
# machine, which drops the updates of stalled frames and walks less far in
# a second, still reaches the wall or the goal.
walk_to_wall() {
    local look=0 every most x y w h
    every=$(harness walk_to_wall look_seconds)
    most=$(harness walk_to_wall most_looks)
    read -r x y w h < <(harness walk_to_wall field)
    xdotool keydown "$1"
    sleep "$2"
    shot walk-a
    for look in $(seq "$most"); do
        sleep "$every"
        shot walk-b
        game_crop walk-a "$w" "$h" "$x" "$y" walk-field-a
        game_crop walk-b "$w" "$h" "$x" "$y" walk-field-b
        [ "$(differing_pixels "$E2E_WORK/walk-field-a.png" \
            "$E2E_WORK/walk-field-b.png" 3%)" -lt 5000 ] && break
        mv "$E2E_WORK/walk-b.png" "$E2E_WORK/walk-a.png"
    done
    xdotool keyup "$1"
    echo "    $1: $look look(s) after $2 s"
}

# The tutorial's corridors to the goal (harness.json), each walk held well
# past the wall at its end: a wall stops the player.
walk_the_tutorial() {
    local key seconds
    while read -r key seconds; do
        walk_to_wall "$key" "$seconds"
    done < <(harness tutorial_route walks)
}

# title_differences <content folder>: shoots "title" and prints how many
# pixels of the window's top differ from the title picture's texels.
title_differences() {
    shot title
    game_crop title 1280 590 0 0 title-top
    crop "$1/texture/Title.png" 1280 590 0 0 "$E2E_WORK/expected-top.png"
    differing_pixels "$E2E_WORK/expected-top.png" "$E2E_WORK/title-top.png" 1%
}

# ESC, then the game must end with status 0.
quit_with_escape() {
    hold_key Escape 0.2
    check "ESC ends the game" wait_for 10 game_ended
    check "with status 0" at_most "$(game_status)" 0
}
