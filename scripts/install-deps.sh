#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing, running, benchmarking and packaging
# Kestrin needs.
# Quick when everything is present: it asks dpkg first and only calls apt-get for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev
  qt6-base-dev qt6-multimedia-dev libgl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  ffmpeg
  xvfb xauth x11-apps imagemagick fonts-dejavu-core fonts-liberation fonts-freefont-ttf fonts-noto-mono
  midicsv poppler-utils
  libtesseract-dev tesseract-ocr-eng
  nlohmann-json3-dev
  clang libclang-rt-14-dev lld
  appstream desktop-file-utils shared-mime-info lintian dpkg-dev fakeroot file man-db groff-base
  libxml2-utils librsvg2-bin
  python3
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: these packages are missing and apt-get is not available: ${missing[*]}" >&2
  exit 1
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "install-deps: not root and sudo is missing; install as root: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
