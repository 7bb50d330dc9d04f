#!/usr/bin/env bash
# The Debian package as `make package` makes it, packed from this build:
# its name and version are the program's, Depends names the package of
# every shared library the program links, it holds exactly the program, the
# content, the desktop entry, the icons, the metainfo, the man page, the
# copyright, the changelog and the lintian overrides, laid out as Debian
# lays out games, lintian has nothing to say about it but a placeholder
# maintainer, its copyright file describes this source tree, and the entry,
# the metainfo and the man page pass their validators.
# Usage: package_contents.sh <build folder> <game program> <source folder>
set -u
build=$1
game=$2
source=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/keldorain-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=1; fi
}

# Packing rewrites the build's install manifest, which make uninstall
# reads: what the developer last installed is put back.
manifest=$build/install_manifest.txt
[ ! -f "$manifest" ] || cp "$manifest" "$work/manifest"
cpack --config "$build/CPackConfig.cmake" -B "$work" \
    -D CPACK_PACKAGING_INSTALL_PREFIX=/usr >"$work/cpack.log" 2>&1
packed=$?
if [ -f "$work/manifest" ]; then cp "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
[ "$packed" -eq 0 ] || { cat "$work/cpack.log"; exit 1; }
version=$("$game" --version | awk '{ print $2 }')
deb=$work/keldorain_${version}_amd64.deb
check "the package is keldorain_${version}_amd64.deb" test -f "$deb"
[ -f "$deb" ] || exit 1
check "its version is the program's" \
    test "$(dpkg-deb -f "$deb" Version)" = "$version"

# ---- Depends: the package of every library the program needs ----
depends=$(dpkg-deb -f "$deb" Depends)
echo "    Depends: $depends"
dpkg-deb -x "$deb" "$work/root"
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for lib in $(objdump -p "$work/root/usr/games/keldorain" | awk '/NEEDED/ { print $2 }'); do
    owner=$(dpkg -S "x86_64-linux-gnu/$lib" 2>/dev/null | awk -F': ' -v lib="/$lib" \
        'substr($2, length($2) - length(lib) + 1) == lib { sub(/:.*/, "", $1); print $1; exit }')
    check "Depends names ${owner:-the package}, which holds $lib" \
        grep -qxF "${owner:-?}" <<<"$names"
done

# ---- exactly these files ----
{
    echo ./usr/games/keldorain
    (cd "$source" && find "GameResource v1.2" -type f) |
        sed 's|^|./usr/share/games/keldorain/|'
    (cd "$source/packaging/icons" && find hicolor -type f) |
        sed 's|^|./usr/share/icons/|'
    echo ./usr/share/applications/io.github.keldorain.Keldorain.desktop
    echo ./usr/share/metainfo/io.github.keldorain.Keldorain.metainfo.xml
    echo ./usr/share/man/man6/keldorain.6.gz
    echo ./usr/share/doc/keldorain/copyright
    echo ./usr/share/doc/keldorain/changelog.gz
    echo ./usr/share/lintian/overrides/keldorain
} | sort >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' |
    sort >"$work/packed"
check "the package holds exactly the expected files" \
    diff "$work/expected" "$work/packed"
check "seven icon sizes" \
    test "$(grep -c '/apps/keldorain.png$' "$work/packed")" -eq 7

# ---- lintian: while the maintainer is the placeholder, its address is all
# there is to say (make package with a real one has nothing at all) ----
lintian --display-info --pedantic "$deb" >"$work/lintian" 2>/dev/null
check "lintian runs" test $? -ne 1
check "lintian names nothing but a placeholder maintainer's address" \
    test -z "$(awk '$3 !~ /^bogus-mail-host(-in-debian-changelog)?$/' "$work/lintian")"
cat "$work/lintian"

# ---- the copyright file read as Debian reads one beside the sources:
# machine-readable, every licence named has its text, every pattern still
# matches a file of this tree ----
if git -C "$source" rev-parse 2>/dev/null; then
    tree=$work/source/keldorain-$version
    mkdir -p "$tree/debian/source"
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        tar -c -C "$source" --null --ignore-failed-read -T - 2>/dev/null |
        tar -x -C "$tree"
    echo "3.0 (native)" >"$tree/debian/source/format"
    cp "$work/root/usr/share/doc/keldorain/copyright" "$tree/debian/copyright"
    zcat "$work/root/usr/share/doc/keldorain/changelog.gz" >"$tree/debian/changelog"
    printf 'Source: keldorain\nMaintainer: %s\n\nPackage: keldorain\nArchitecture: any\nDescription: %s\n .\n' \
        "$(dpkg-deb -f "$deb" Maintainer)" "$(dpkg-deb -f "$deb" Description | head -n1)" \
        >"$tree/debian/control"
    check "the sources with it make a source package" sh -c \
        "cd '$work/source' && dpkg-source -b 'keldorain-$version' >/dev/null 2>&1"
    check "lintian finds the copyright file sound" test -z "$(lintian \
        -C debian/copyright,debian/copyright/dep5 --display-info --pedantic \
        "$work/source/keldorain_$version.dsc" 2>/dev/null | tee /dev/stderr)"
else
    echo "    (not a git checkout: the copyright file is not read against the tree)"
fi

# ---- the validators ----
share=$work/root/usr/share
check "the desktop entry passes desktop-file-validate" \
    desktop-file-validate "$share/applications/io.github.keldorain.Keldorain.desktop"
check "the metainfo passes appstreamcli validate" \
    appstreamcli validate --no-net \
    "$share/metainfo/io.github.keldorain.Keldorain.metainfo.xml"
check "the man page renders without warnings" test -z "$(LC_ALL=C.UTF-8 \
    MANWIDTH=80 man --warnings -l "$share/man/man6/keldorain.6.gz" 2>&1 >/dev/null)"
exit $failed
