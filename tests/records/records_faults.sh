#!/bin/bash
# The records store on a faulty disk: whatever goes wrong the game plays on,
# says so once, and the file on disk stays the old records, whole; what it
# cannot read is set aside, never written over. The mounts are made in a
# private mount namespace of this script's own, so none outlives it.
#   records_faults.sh RECORDS_TOOL
set -u
TOOL=$1

if [ -z "${RECORDS_FAULTS_PRIVATE:-}" ]; then
    if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
        echo "SKIP: mounting a full or read-only disk needs root and unshare"
        exit 77
    fi
    RECORDS_FAULTS_PRIVATE=1 exec unshare -m --propagation private \
        bash "$0" "$@"
fi

WORK=$(mktemp -d)
cleanup() {
    for mount in $(findmnt -rn -o TARGET | grep "^$WORK" | sort -r); do
        umount "$mount"
    done
    rm -rf "$WORK"
}
trap cleanup EXIT
source "$(dirname "$0")/records_lib.sh"
# One line on standard error saying $1, and at most the closing word of a
# game whose new records were lost.
told_once() {
    [ "$(grep -vc "new records could not be kept" "$WORK/err")" = 1 ] &&
        grep -q "$1" "$WORK/err"
}
# Only the records, the lock and what was set aside: no new file left half
# written.
nothing_else() {
    [ -z "$(ls -A "$1/keldorain" | grep -v -e '^records$' -e '^records.lock$' \
             -e '^records.unreadable-')" ]
}
whole() { XDG_DATA_HOME=$1 timeout 20 "$TOOL" check; }
# A folder with one record in it, its records file copied to $WORK/before.
with_record() {
    mkdir -p "$1"
    XDG_DATA_HOME=$1 "$TOOL" save 1 500 50 >/dev/null
    cp "$1/keldorain/records" "$WORK/before"
}

# ---- a full disk
D=$WORK/full
mkdir -p "$D"
mount -t tmpfs -o size=256k tmpfs "$D"
with_record "$D"
dd if=/dev/zero of="$D/filler" bs=4k 2>/dev/null
out=$(XDG_DATA_HOME=$D "$TOOL" race 2 3 2>"$WORK/err")
check "full disk: the game plays on" '[ $? = 0 ]'
check "full disk: said once in three clears" 'told_once "could not be saved"'
check "full disk: the old records stay, whole" \
    'cmp -s "$D/keldorain/records" "$WORK/before"'
check "full disk: no half-written file left" 'nothing_else "$D"'
rm "$D/filler"
XDG_DATA_HOME=$D "$TOOL" save 2 400 40 >/dev/null 2>"$WORK/err"
check "full disk freed: the next clear saves" \
    '[ ! -s "$WORK/err" ] && XDG_DATA_HOME=$D "$TOOL" show | grep -qx "stage 2 400 40"'

# ---- a read-only folder (root writes through chmod, not through this)
R=$WORK/readonly
with_record "$R"
mount --bind "$R" "$R"
mount -o remount,bind,ro "$R"
XDG_DATA_HOME=$R "$TOOL" race 3 3 >/dev/null 2>"$WORK/err"
check "read-only: the game plays on" '[ $? = 0 ]'
check "read-only: said once" 'told_once "could not be saved"'
check "read-only: the old records stay" \
    'cmp -s "$R/keldorain/records" "$WORK/before"'
echo garbage > "$WORK/garbage"
mount --bind "$WORK/garbage" "$R/keldorain/records"
XDG_DATA_HOME=$R "$TOOL" save 3 300 30 >/dev/null 2>"$WORK/err"
check "read-only and unreadable: said, and nothing written over it" \
    'grep -q "nor moved aside" "$WORK/err" && [ "$(cat "$R/keldorain/records")" = garbage ]'
umount "$R/keldorain/records"
umount "$R"
N=$WORK/readonly-empty
mkdir -p "$N"
mount --bind "$N" "$N"
mount -o remount,bind,ro "$N"
XDG_DATA_HOME=$N "$TOOL" race 3 3 >/dev/null 2>"$WORK/err"
check "read-only, no folder yet: plays on, said once" \
    '[ $? = 0 ] && told_once "could not be saved"'

# ---- no home: nowhere to keep them (without HOME the password database
# names the home: a user it does not know has none)
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null &&
    ! getent passwd 54321 >/dev/null; then
    out=$(env -u HOME -u XDG_DATA_HOME setpriv --reuid 54321 --regid 54321 \
        --clear-groups "$TOOL" race 1 3 2>"$WORK/err")
    check "no home: plays on, said once" \
        '[ $? = 0 ] && told_once "no home folder"'
else
    echo "    (no home: not tried, it needs root to be a user without a home)"
fi

# ---- what cannot be read in the file's place is set aside
set_aside_case() {  # what, how to make the thing in the file's place
    local X=$WORK/aside-$RANDOM
    mkdir -p "$X/keldorain"
    eval "$2"
    local out
    out=$(XDG_DATA_HOME=$X timeout 20 "$TOOL" save 4 200 20 2>"$WORK/err")
    local status=$?
    check "$1: neither hangs nor fails" '[ $status = 0 ] && [ "$out" = new ]'
    check "$1: said once, with the new name" \
        'told_once "could not be read; kept as $X/keldorain/records.unreadable-1"'
    check "$1: kept aside as it was" "$3"
    check "$1: the new records are whole" 'whole "$X"'
}
set_aside_case "a folder" 'mkdir -p "$X/keldorain/records/inside"' \
    '[ -d "$X/keldorain/records.unreadable-1/inside" ]'
set_aside_case "a pipe" 'mkfifo "$X/keldorain/records"' \
    '[ -p "$X/keldorain/records.unreadable-1" ]'
set_aside_case "garbage" 'head -c 3000 /dev/urandom > "$X/keldorain/records"; cp "$X/keldorain/records" "$WORK/kept"' \
    'cmp -s "$X/keldorain/records.unreadable-1" "$WORK/kept"'
set_aside_case "a file too large" \
    '{ echo "KELDORAIN records 1"; head -c 70000 /dev/zero | tr "\0" "#"; echo; echo end; } > "$X/keldorain/records"' \
    '[ "$(stat -c %s "$X/keldorain/records.unreadable-1")" -gt 70000 ]'

# ---- two games saving at once lose neither's records
for round in 1 2 3; do
    T=$WORK/two-$round
    mkdir -p "$T"
    XDG_DATA_HOME=$T "$TOOL" race 1 150 &
    XDG_DATA_HOME=$T "$TOOL" race 2 150 &
    wait
    shown=$(XDG_DATA_HOME=$T "$TOOL" show)
    check "two games at once, round $round: both kept" \
        'grep -qx "stage 1 1 1" <<<"$shown" && grep -qx "stage 2 1 1" <<<"$shown"'
done

[ $failed = 0 ] && echo "records faults: all passed"
exit $failed
