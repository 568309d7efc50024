#!/usr/bin/env bash
# Installs the packages, builds the tree and runs every test with ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/Tools/install-packages.sh"
build="$(bash "$root/Tools/build.sh" | tail -n 1)"
cd "$build"
ctest -j "$(nproc)" --output-on-failure --timeout 900
