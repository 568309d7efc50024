#!/usr/bin/env bash
# Lays out an installation tree: install.sh BUILD_DIR TARGET_DIR.
# Binaries/ holds the programs and is their working directory; Data/ the game
# data; Docs/ the documents (the change log the client shows); Config/ and
# Logs/ are filled when the programs run. Tools/ holds the operator tools:
# updates replace and prune what Binaries/ holds, never Tools/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
target="$2"
mkdir -p "$target"/{Binaries,Config,Data,Logs,ModData,Docs,Tools}
# A build of only some programs (the quick start's) installs those it made.
install_programs() {
  local folder="$1"; shift
  for program in "$@"; do
    if [ -f "$build/bin/$program" ]; then
      cp -f "$build/bin/$program" "$target/$folder/"
    fi
  done
}
install_programs Binaries Veltrane VeltraneServer
install_programs Tools VeltraneMaster VeltraneUpdateSigner
# Earlier layouts kept the stand-in master server among the programs.
rm -f "$target/Binaries/VeltraneMaster"
cp -rf "$root/Data/." "$target/Data/"
cp -rf "$root/Docs/." "$target/Docs/"
