#!/usr/bin/env bash
# Installs what Norvalento needs to build and test on Debian bookworm. Idempotent and quick
# when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache lld pkg-config git
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libbenchmark-dev libpugixml-dev rapidjson-dev
    libgif-dev libsdl2-dev
    libjack-jackd2-dev jackd2 python3-jack-client
    xvfb xauth x11-utils x11-apps xdotool imagemagick sox espeak-ng flac zam-plugins valgrind python3-mido python3-xlib
    libxml2-utils
    aubio-tools libsox-fmt-mp3 tesseract-ocr tesseract-ocr-eng
    clang-14 libclang-rt-14-dev
    fonts-jura
)

missing=()
command -v npm >/dev/null 2>&1 || missing+=(npm)
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Saira SemiCondensed comes from npm, installed outside the source tree; cmake/Fonts.cmake embeds
# it from there.
npm_prefix="${NV_NPM_PREFIX:-$HOME/.cache/norvalento-npm}"
saira_files="$npm_prefix/node_modules/@fontsource/saira-semi-condensed/files"
if [ ! -f "$saira_files/saira-semi-condensed-latin-600-normal.woff" ] \
   || [ ! -f "$saira_files/saira-semi-condensed-latin-700-normal.woff" ]; then
    echo "Installing @fontsource/saira-semi-condensed into $npm_prefix"
    npm install --prefix "$npm_prefix" --no-audit --no-fund --silent @fontsource/saira-semi-condensed@5.3.0
fi
