#!/usr/bin/env bash
# Every start of the game has its sound: started many times over (several at
# once, each to the title's first frame, the question answered by the
# benchmark mode), every start makes every sound and is heard.
# Usage: sound_every_start.sh <test game program> <folder holding "GameResource v1.2">
#   SOUND_STARTS (200) starts, SOUND_STARTS_AT_ONCE (6) at a time.
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$(realpath "$2")/GameResource v1.2"
starts=${SOUND_STARTS:-200}
at_once=${SOUND_STARTS_AT_ONCE:-6}

e2e_start_xvfb

# heard <raw output>: the title music has begun (a sample that is not 0).
heard() {
    [ "$(head -c 4000000 "$1" 2>/dev/null | tr -d '\0' | head -c 1 | wc -c)" -eq 1 ]
}

# one_start <n>: one start to the title's first frame and its first sound;
# leaves "ok" or what went wrong in its folder's verdict.
one_start() {
    local dir="$E2E_WORK/start-$1" pid verdict=ok
    mkdir -p "$dir"
    ln -s "$content" "$dir/GameResource v1.2"
    (cd "$dir" && exec env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$dir/audio.raw" "$game" >/dev/null 2>"$dir/err") &
    pid=$!
    if ! wait_for 60 grep -qs "first frame presented" "$dir/err"; then
        verdict="no first frame"
    elif ! wait_for 10 heard "$dir/audio.raw"; then
        verdict="silent"
    fi
    if grep -q "is not played" "$dir/err"; then
        verdict="a sound refused: $(grep -m1 "is not played" "$dir/err")"
    fi
    e2e_stop "$pid"
    echo "$verdict" >"$dir/verdict"
    [ "$verdict" != ok ] || rm -f "$dir/audio.raw"
}

running=()
for n in $(seq "$starts"); do
    if [ "${#running[@]}" -ge "$at_once" ]; then
        wait "${running[0]}"
        running=("${running[@]:1}")
    fi
    one_start "$n" &
    running+=($!)
done
for pid in "${running[@]}"; do wait "$pid"; done

failed=$(grep -lvx ok "$E2E_WORK"/start-*/verdict 2>/dev/null | wc -l)
for verdict in $(grep -lvx ok "$E2E_WORK"/start-*/verdict 2>/dev/null | head -5); do
    echo "    $(basename "$(dirname "$verdict")"): $(cat "$verdict")"
done
check "all $starts starts had every sound" at_most "$failed" 0
check "and each left a verdict" at_least \
    "$(ls "$E2E_WORK"/start-*/verdict 2>/dev/null | wc -l)" "$starts"
e2e_finish
