#!/usr/bin/env bash
# Installs the packages, builds the tree and starts the main program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/Tools/install-packages.sh"
build="$(bash "$root/Tools/build.sh" | tail -n 1)"
exec "$build/bin/VeltraneServer" --help
