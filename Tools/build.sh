#!/usr/bin/env bash
# Configures and builds the tree into build/ (build-sanitize/ with SANITIZE=1);
# given target names, only those; BUILD_JOBS sets how many compile at once
# (default: one per processor). The build's progress goes to standard
# error; the last line on standard output is the build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${SANITIZE:-0}" = 1 ]; then
  build="${BUILD_DIR:-$root/build-sanitize}"
  flags=(-DENABLE_SANITIZERS=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1")
else
  build="${BUILD_DIR:-$root/build}"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
# UNITY=1 compiles in unity batches (cmake/FastBuild.cmake), the quicker way to
# build a tree from scratch; the folder keeps that choice for later builds.
if [ "${UNITY:-0}" = 1 ]; then
  flags+=(-DCMAKE_UNITY_BUILD=ON)
fi
# The tests and the quick start talk to the master and update hosts on loopback.
cmake -S "$root" -B "$build" "${flags[@]}" \
  -DVELTRANE_MASTER_HOST=127.0.0.1 -DVELTRANE_DEVELOPMENT_MASTER_HOST=127.0.0.1 \
  -DVELTRANE_UPDATE_HOST=http://127.0.0.1 -DVELTRANE_DEVELOPMENT_UPDATE_HOST=http://127.0.0.1 \
  -DVELTRANE_NEWS_HOST=http://127.0.0.1 >/dev/null
# Two files of one unity batch that define one file-local name would stop the
# build some way in; name them now.
if ! python3 "$root/Tools/unity-clashes.py" "$build" >&2; then
  echo "Warning: those names clash in a unity batch; see cmake/FastBuild.cmake." >&2
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" "${targets[@]}" >&2
echo "$build"
