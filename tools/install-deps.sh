#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, once. Safe to run
# again: it installs only what is missing and says what that is.
set -euo pipefail

packages=(
  # build
  g++ make cmake pkg-config
  # the game
  libsdl2-dev libsdl2-image-dev
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev
  # the benchmark report's frame-interval plot
  python3-matplotlib
  # end-to-end tests in a real window
  xvfb xdotool x11-apps x11-utils imagemagick libgl1-mesa-dri libx11-dev
  # a sound server to pull away while the game plays
  pulseaudio pulseaudio-utils
  # core X fonts for the Japanese start-up question
  xfonts-kaname xfonts-shinonome xfonts-intl-japanese
  xfonts-intl-japanese-big locales
  # the Windows game, cross-built and run under Wine with a sound server
  mingw-w64 g++-mingw-w64-x86-64 wine wine64 pulseaudio
  # fuzzing (make fuzz) and the leak run (make leakcheck)
  clang-14 libclang-rt-14-dev valgrind
  # the browser game (make web: emscripten and stb_image) and its tests in
  # headless Chromium, driven from node with npm's puppeteer-core
  emscripten libstb-dev chromium nodejs
  # a Japanese font, so that the page's question is drawn in Chromium
  fonts-ipafont-gothic
  # content generator
  python3 python3-pil fonts-dejavu-core
)
# Debian's npm, unless node came with an npm of its own (NodeSource's does,
# and then Debian's cannot be installed beside it).
command -v npm >/dev/null || packages+=(npm)
packages+=(${KELDORAIN_EXTRA_PACKAGES:-})

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
