#!/usr/bin/env bash
# Installs the Debian packages for the purposes named on the command line,
# once. Safe to run again: it installs only what is missing and says what
# that is and what for.
#
#   tools/install-deps.sh play            what building and playing need
#   tools/install-deps.sh play package    ... and building the .deb
#   tools/install-deps.sh all             every purpose (make test)
set -euo pipefail

# One purpose a line: its name, then its packages. A package may stand under
# several purposes.
TABLE='
play      g++ make cmake pkg-config libsdl2-dev libsdl2-image-dev xfonts-kaname
package   dpkg-dev file lintian devscripts
test      googletest libgtest-dev libx11-dev desktop-file-utils appstream
test      xvfb xdotool x11-apps x11-utils imagemagick libgl1-mesa-dri
test      pulseaudio pulseaudio-utils locales
test      openbox weston zenity libdecor-0-plugin-1-cairo
test      xfonts-shinonome xfonts-intl-japanese xfonts-intl-japanese-big
bench     libbenchmark-dev python3-matplotlib
windows   mingw-w64 g++-mingw-w64-x86-64 wine wine64 pulseaudio icoutils
fuzz      clang-14 libclang-rt-14-dev valgrind
assets    python3 python3-pil fonts-dejavu-core
web       emscripten chromium libstb-dev nodejs fonts-ipafont-gothic
'
# Debian's npm, unless node came with an npm of its own (NodeSource's does,
# and then Debian's cannot be installed beside it).
command -v npm >/dev/null || TABLE+=$'web       npm\n'
# Why, for the lines printed while installing.
declare -A WHY=(
  [play]="building and playing the game (the fonts draw the Japanese start-up question)"
  [package]="the Debian package (dpkg-shlibdeps works out its Depends; lintian and hardening-check, from devscripts, check it as Debian would)"
  [test]="the tests: GoogleTest, a virtual X display driven by xdotool, screenshots, a sound server, the desktop entry and metainfo checks"
  [bench]="the benchmarks and their frame-interval plot"
  [windows]="the Windows game, cross-built and played under Wine (icoutils reads its icon and version back)"
  [fuzz]="make fuzz and make leakcheck"
  [assets]="the content generator (make assets)"
  [web]="the browser game (make web) and its tests in headless Chromium, driven from node with npm's puppeteer-core (the font draws the page's Japanese question)"
)

purposes=("$@")
[ ${#purposes[@]} -gt 0 ] || purposes=(all)
if [ "${purposes[0]}" = all ]; then
  mapfile -t purposes < <(awk 'NF { print $1 }' <<<"$TABLE" | awk '!seen[$0]++')
fi

missing=()
for purpose in "${purposes[@]}"; do
  [ -n "${WHY[$purpose]:-}" ] || { echo "install-deps: no purpose \"$purpose\"" >&2; exit 2; }
  wanted=()
  for p in $(awk -v want="$purpose" '$1 == want { $1 = ""; print }' <<<"$TABLE"); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' &&
       [[ " ${missing[*]} " != *" $p "* ]]; then
      wanted+=("$p")
    fi
  done
  if [ ${#wanted[@]} -gt 0 ]; then
    echo "Installing for $purpose, ${WHY[$purpose]}: ${wanted[*]}"
    missing+=("${wanted[@]}")
  fi
done
for p in ${KELDORAIN_EXTRA_PACKAGES:-}; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    echo "Installing as asked in KELDORAIN_EXTRA_PACKAGES: $p"
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
