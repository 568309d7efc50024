#!/usr/bin/env bash
# Lays out an installation tree: install.sh BUILD_DIR TARGET_DIR.
# Binaries/ holds the programs and is their working directory; Data/ the game
# data; Config/ and Logs/ are filled when the programs run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
target="$2"
mkdir -p "$target"/{Binaries,Config,Data,Logs,ModData,Docs}
cp -f "$build/bin/Veltrane" "$build/bin/VeltraneServer" "$build/bin/VeltraneMaster" "$target/Binaries/"
cp -rf "$root/Data/." "$target/Data/"
