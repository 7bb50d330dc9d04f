# Shared by the end-to-end scripts: an X server of their own, screenshots and
# picture checks. Every process started here is stopped by its PID on exit.
set -u

E2E_PIDS=()
E2E_FAILED=0
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/keldorain-e2e.XXXXXX")

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${E2E_PIDS[@]}"; do
        wait "$pid" 2>/dev/null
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

# Starts Xvfb on a free display and exports DISPLAY.
e2e_start_xvfb() {
    local size=${1:-1920x1080x24}
    exec 3>"$E2E_WORK/display"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp \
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

# "x y" of the window's top-left corner on the screen.
window_origin() {
    [ -n "$1" ] || { echo "0 0"; return 1; }
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } END { print x, y }'
}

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

# Mean of all channels in a region, 0 to 255.
region_mean() {
    /usr/bin/convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace gray \
        -format '%[fx:int(255*mean+0.5)]' info:
}

# Per cent of a region's pixels that are not (nearly) black.
region_lit_percent() {
    /usr/bin/convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace gray \
        -threshold 6% -format '%[fx:int(100*mean+0.5)]' info:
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
