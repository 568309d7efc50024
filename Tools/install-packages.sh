#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Running it again changes nothing.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  build-essential cmake ccache pkg-config lld
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libboost-dev libboost-filesystem-dev libboost-system-dev libboost-thread-dev
  libboost-regex-dev libboost-date-time-dev libboost-chrono-dev
  libsdl1.2-dev libssl-dev openssl zlib1g-dev libcurl4-openssl-dev
  libopenal-dev libalut-dev libvorbis-dev
  gzip python3 procps iproute2 clang libclang-rt-14-dev llvm
  libglew-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0 libx11-dev libxext-dev xvfb libpng-dev
  libsdl-image1.2-dev libjpeg62-turbo-dev xdotool x11-utils
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "All packages are installed."
  exit 0
fi
echo "Installing packages: ${missing[*]}..."
# apt and dpkg say a few hundred lines; they are shown only when it fails.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$output" 2>&1; then
  cat "$output" >&2
  echo "Installing the packages failed; apt's output is above." >&2
  exit 1
fi
