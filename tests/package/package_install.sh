#!/usr/bin/env bash
# The package as `make package` builds it, with a well-formed maintainer,
# taken as Debian would take it: lintian has nothing to say, hardening-check
# finds the protections, the debugging symbols are in the -dbgsym package.
# Then installed on this system with apt: started by the desktop entry's
# command on a user's PATH it plays the shipped content, --help and the man
# page find the installed places; purged, it leaves no file behind.
# Needs root (or sudo without a password); skipped where keldorain is
# installed already, which it would replace.
# Usage: package_install.sh <source folder>
source "$(dirname "$0")/../e2e/e2e_lib.sh"
source_dir=$(realpath "$1")

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || { echo "SKIP: installing needs root"; exit 77; }
    as_root=(sudo -n)
fi
is_installed() {
    dpkg-query -W -f='${Status}' keldorain 2>/dev/null | grep -q 'ok installed'
}
if is_installed; then
    echo "SKIP: a keldorain package is installed here already (apt-get purge keldorain to run this)"
    exit 77
fi

# ---- built as make package builds it ----
maintainer="KELDORAIN Tests <tests@keldorain.example.org>"
build=$E2E_WORK/build
(cd "$source_dir" && cmake --preset package -B "$build" \
    -DKELDORAIN_MAINTAINER="$maintainer" >"$E2E_WORK/build.log" 2>&1 &&
    cmake --build "$build" -j 4 >>"$E2E_WORK/build.log" 2>&1 &&
    cd "$build" && cpack -D CPACK_OUTPUT_FILE_PREFIX="$E2E_WORK/out" \
    >>"$E2E_WORK/build.log" 2>&1) || { cat "$E2E_WORK/build.log"; exit 1; }
deb=$(echo "$E2E_WORK"/out/keldorain_*_amd64.deb)
ddeb=$(echo "$E2E_WORK"/out/keldorain-dbgsym_*_amd64.ddeb)
check "the package names its maintainer" \
    test "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer"

# ---- as Debian would take it ----
check "lintian has nothing to say, at any level" \
    lintian --fail-on error,warning,info,pedantic --display-info --pedantic "$deb"

# ---- installed ----
# What of the package is there before: nothing else may be after the purge.
dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +\./, ""); print }' |
    sed 's|/$||' >"$E2E_WORK/paths"
there_now() { while IFS= read -r path; do [ -e "$path" ] && echo "$path"; done <"$E2E_WORK/paths"; }
there_now | LC_ALL=C sort >"$E2E_WORK/before"
installed=0
purge() {
    [ "$installed" -eq 1 ] || return 0
    installed=0
    "${as_root[@]}" apt-get purge -y -qq -o DPkg::Lock::Timeout=300 keldorain \
        >"$E2E_WORK/purge.log" 2>&1
}
trap 'purge; e2e_cleanup' EXIT
installed=1
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" \
    >"$E2E_WORK/install.log" 2>&1 || { cat "$E2E_WORK/install.log"; exit 1; }
e2e_pass "apt-get installs the package"

game=/usr/games/keldorain
# Every protection but control-flow marking: Debian 12's C library start
# files carry no such mark, so the linker leaves it off every program, as
# on /usr/bin/ls. Our own code has the landing instructions it needs.
check "hardening-check finds the protections" \
    hardening-check --nocfprotection "$game"
check "the program has control-flow landing pads" \
    at_least "$(objdump -d "$game" | grep -c endbr64)" 100
build_id=$(readelf -n "$game" | awk '/Build ID/ { print $3 }')
check "the -dbgsym package holds the program's symbols" \
    sh -c "dpkg-deb -c '$ddeb' | grep -qF './usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug'"

# The desktop entry's commands (its own and its actions'), on the PATH
# Debian gives a user's session.
user_path=$(awk '$1 == "ENV_PATH" { sub(/^PATH=/, "", $2); print $2 }' /etc/login.defs)
while read -r command option; do
    check "the desktop entry starts $game${option:+ $option}" \
        test "$(PATH=$user_path command -v "$command")" = "$game"
done < <(awk -F= '$1 == "Exec" { print $2 }' \
    /usr/share/applications/io.github.keldorain.Keldorain.desktop)
check "--help names where the content is installed" \
    sh -c "'$game' --help | grep -qxF '  /usr/share/games/keldorain/GameResource v1.2'"
check "man finds the page" \
    test "$(man -w keldorain)" = /usr/share/man/man6/keldorain.6.gz

mkdir -p "$E2E_WORK/elsewhere"
e2e_start_xvfb
start_game_in "$E2E_WORK/elsewhere" "$game"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100
check "the installed game shows the title, texel for texel" \
    at_most "$(title_differences "$source_dir/GameResource v1.2")" 0
quit_with_escape

# ---- purged ----
purge
check "apt-get purge removes the package" eval '! is_installed' 
there_now | LC_ALL=C sort >"$E2E_WORK/after"
# (dpkg may also take away a folder that was there empty and no package's.)
check "and leaves no file of it behind" \
    test -z "$(LC_ALL=C comm -13 "$E2E_WORK/before" "$E2E_WORK/after" | tee /dev/stderr)"
e2e_finish
