#!/bin/bash
# The records store in a hostile folder: whatever was left or planted
# there, and whoever holds the lock, a save neither waits at the goal nor
# writes through a link nor throws away what could be kept. And the order
# in which a save reaches the disk, told by a preloaded shim: the new file
# written, flushed, renamed over the old, then the folder flushed (and the
# folder above a folder the save made).
#   records_hostile.sh RECORDS_TOOL RECORDS_SHIM
set -u
TOOL=$1
SHIM=$2
WORK=$(mktemp -d)
holder=
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
source "$(dirname "$0")/records_lib.sh"
# A fresh data home for each case; $K is its records folder.
n=0
fresh() {
    n=$((n + 1))
    D=$WORK/case-$n
    K=$D/keldorain
    mkdir -p "$K"
}
tool() { XDG_DATA_HOME=$D timeout 20 "$TOOL" "$@" 2>"$WORK/err"; }
# The tool with the shim, its calls told in $WORK/calls with the random
# part of new names as XXXXXX and the case's folder as D.
traced() {
    rm -f "$WORK/calls.raw"
    XDG_DATA_HOME=$D RECORDS_SHIM_LOG=$WORK/calls.raw RECORDS_SHIM_FOLDER=$D \
        LD_PRELOAD=$SHIM ASAN_OPTIONS=verify_asan_link_order=0 \
        timeout 20 "$TOOL" "$@" 2>"$WORK/err"
    local status=$?
    touch "$WORK/calls.raw"
    sed -e "s|$D|D|g" -e 's/records\.new-....../records.new-XXXXXX/' \
        "$WORK/calls.raw" | uniq > "$WORK/calls"
    return $status
}
told() { grep -q "$1" "$WORK/err"; }
shows() { XDG_DATA_HOME=$D "$TOOL" show 2>/dev/null | grep -qx "$1"; }
whole() { XDG_DATA_HOME=$D "$TOOL" check; }
# Nothing in the folder but the records, the lock and what was set aside.
tidy() {
    [ -z "$(ls -A "$1" | grep -v -e '^records$' -e '^records.lock$' \
             -e '^records.unreadable-' ${2:+-e "$2"})" ]
}

# ---- the order of a save
n=0
D=$WORK/order-new
mkdir -p "$D"
traced save 1 500 50 >/dev/null
check "a save in a new folder: the folder made and flushed above, then the file written, flushed, renamed, the folder flushed" \
    '[ "$(cat "$WORK/calls")" = "mkdir D/keldorain
fsync-folder D
write D/keldorain/records.new-XXXXXX
fsync D/keldorain/records.new-XXXXXX
rename D/keldorain/records
fsync-folder D/keldorain" ]'
traced save 2 400 40 >/dev/null
check "a save in its folder: written, flushed, renamed, the folder flushed" \
    '[ "$(cat "$WORK/calls")" = "write D/keldorain/records.new-XXXXXX
fsync D/keldorain/records.new-XXXXXX
rename D/keldorain/records
fsync-folder D/keldorain" ]'
[ "$failed" = 0 ] || cat "$WORK/calls"

fresh
tool save 1 500 50 >/dev/null
out=$(RECORDS_SHIM_FAIL=fsync-folder traced save 1 400 40)
check "the folder's flush fails: the save is in place and said as such" \
    '[ "$out" = new ] && shows "stage 1 400 40" && told "saved to $K/records, but the disk did not confirm" && ! told "could not be"'

fresh
tool save 1 500 50 >/dev/null
cp "$K/records" "$WORK/before"
out=$(RECORDS_SHIM_FAIL=open-records traced save 1 400 40)
check "a good file that cannot be opened now (EIO) is left, unread and not saved over" \
    'cmp -s "$K/records" "$WORK/before" && tidy "$K" && ! ls "$K" | grep -q unreadable && told "cannot be read now"'

# ---- what is left or planted where a save writes its new file
planted_case() {  # what, how to plant, what must hold after
    fresh
    tool save 1 500 50 >/dev/null
    eval "$2"
    local out
    out=$(tool save 1 400 40)
    check "$1: the save lands" '[ "$out" = new ] && shows "stage 1 400 40" && whole && [ ! -s "$WORK/err" ]'
    check "$1: $3" "$4"
}
planted_case "records.new a folder" 'mkdir "$K/records.new"' \
    "left as it was" '[ -d "$K/records.new" ] && tidy "$K" "^records.new$"'
planted_case "records.new a link" \
    'echo victim > "$WORK/victim"; ln -s "$WORK/victim" "$K/records.new"' \
    "nothing written through it, the link gone" \
    '[ "$(cat "$WORK/victim")" = victim ] && [ ! -L "$K/records" ] && tidy "$K"'
planted_case "leftovers of saves killed half way" \
    'echo half > "$K/records.new"; echo half > "$K/records.new-a1B2c3"' \
    "taken away" 'tidy "$K"'
if [ "$(id -u)" = 0 ]; then
    planted_case "records.new another owner's, read-only" \
        'echo theirs > "$K/records.new"; chown nobody "$K/records.new"; chmod 444 "$K/records.new"' \
        "taken away" 'tidy "$K"'
fi

# ---- another holds the lock
fresh
tool save 1 500 50 >/dev/null
cp "$K/records" "$WORK/before"
# One process holding it, so that killing it lets go.
python3 -c 'import fcntl, sys, time
lock = open(sys.argv[1], "a")
fcntl.flock(lock, fcntl.LOCK_EX)
time.sleep(30)' "$K/records.lock" &
holder=$!
for _ in $(seq 200); do
    flock -n "$K/records.lock" true || break
    sleep 0.05
done
started=$(date +%s%N)
out=$(tool save 1 400 40)
took=$(( ($(date +%s%N) - started) / 1000000 ))
check "the lock held: the clear and the end take no more than a second or so ($took ms)" \
    '[ "$out" = new ] && [ "$took" -lt 2500 ]'
check "the lock held: the file untouched, the run said lost at the end" \
    'cmp -s "$K/records" "$WORK/before" && told "new records could not be kept"'
# Let go once the game has waited long enough to say so (a busy machine
# may start the tool late, so not a fixed second after its start).
tool keep 1 300 30 6 >"$WORK/out" &
keeper=$!
for _ in $(seq 100); do
    told "held by another program" && break
    sleep 0.05
done
kill "$holder"
wait "$keeper"
out=$(cat "$WORK/out")
holder=
check "the lock let go a second after the clear: saved between updates" \
    '[ "$out" = saved ] && shows "stage 1 300 30" && told "held by another program"'

# ---- set aside, and what is read as it is
fresh
echo first > "$K/records.unreadable-1"
echo garbage > "$K/records"
out=$(tool save 1 400 40)
check "a second file set aside keeps the first" \
    '[ "$out" = new ] && [ "$(cat "$K/records.unreadable-1")" = first ] && [ "$(cat "$K/records.unreadable-2")" = garbage ] && told "kept as $K/records.unreadable-2"'
read_case() {  # what, the file's bytes (printf)
    fresh
    printf "$2" > "$K/records"
    tool show > "$WORK/shown"
    check "$1: read, not set aside" \
        'grep -qx "stage 4 100 10" "$WORK/shown" && [ ! -s "$WORK/err" ] && tidy "$K" && ! ls "$K" | grep -q unreadable'
}
read_case "a byte-order mark" '\xef\xbb\xbfKELDORAIN records 1\r\nstage 4 100 10\r\nend\r\n'
read_case "an empty line after the end" 'KELDORAIN records 1\nstage 4 100 10\nend\n\n'
read_case "a cut last line" 'KELDORAIN records 1\nstage 4 100 10\nstage 5 20'

# ---- the records folder a file
fresh
rmdir "$K"
echo mine > "$K"
out=$(tool save 1 400 40)
check "the records folder a file: plays on, said, the file left" \
    '[ "$out" = new ] && told "could not be saved" && [ "$(cat "$K")" = mine ]'

# ---- a records file kept elsewhere through a link
for how in absolute relative; do
    fresh
    mkdir -p "$D/dotfiles"
    XDG_DATA_HOME=$D/dotfiles "$TOOL" save 2 900 90 >/dev/null
    mv "$D/dotfiles/keldorain/records" "$D/dotfiles/records"
    if [ $how = absolute ]; then
        ln -s "$D/dotfiles/records" "$K/records"
    else
        ln -s ../dotfiles/records "$K/records"
    fi
    out=$(tool save 1 400 40)
    check "records a link ($how): saved through it, the link kept" \
        '[ "$out" = new ] && [ -L "$K/records" ] && grep -qx "stage 1 400 40" "$D/dotfiles/records" && grep -qx "stage 2 900 90" "$D/dotfiles/records"'
    check "records a link ($how): no new file left on either side" \
        '[ -z "$(ls "$D/dotfiles" | grep -v -e "^records$" -e "^keldorain$")" ] && tidy "$K"'
done

[ $failed = 0 ] && echo "records in hostile folders: all passed"
exit $failed
