#!/usr/bin/env bash
# Installs the packages, builds the tree and runs every test with ctest, as
# many at once as there are processors (CTEST_PARALLEL_LEVEL sets another number).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/Tools/install-packages.sh"
build="$(UNITY=1 bash "$root/Tools/timed.sh" build bash "$root/Tools/build.sh" | tail -n 1)"
cd "$build"
bash "$root/Tools/timed.sh" tests \
  ctest -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --output-on-failure --timeout 900 ||
  { python3 "$root/Tools/failure-reasons.py" "$build"; exit 1; }
