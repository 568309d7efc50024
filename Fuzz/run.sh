#!/usr/bin/env bash
# Builds the fuzz targets with clang under Fuzz/build and runs each one for the
# given seconds (default 60) from its corpus. Fails on the first crash, hang
# (over 1 s for one input), leak or sanitizer report; the input that found it
# is left in Fuzz/build/findings/.
#   Fuzz/run.sh          every target for 60 s
#   Fuzz/run.sh 3600     every target for an hour
# The seeds are kept files. Those real writers produce (all of
# Corpus/SerializerReaders, the server-* and client-* frames, PacketReads/players)
# come from Seeds/SeedWriter.cpp; after a change to a packet or the played
# world, write them anew with
#   Fuzz/run.sh 1 && rm Fuzz/Corpus/SerializerReaders/* && Fuzz/build/SeedWriter Fuzz/Corpus
# */server-settings is the Config/VeltraneServer.cfg that a VeltraneServer
# started with --run --no-update --loopback-only --no-dedicated in a temporary
# installation writes when it ends by itself, nobody having joined.
set -euo pipefail
seconds="${1:-60}"
fuzz="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$fuzz/build"

CC=clang CXX=clang++ cmake -S "$fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/findings"
for corpus in "$fuzz"/Corpus/*/; do
  target="$(basename "$corpus")"
  # New inputs go to a working corpus in the build tree; the kept seeds stay as they are.
  mkdir -p "$build/corpus/$target"
  echo "== $target for $seconds s"
  "$build/$target" "$build/corpus/$target" "$corpus" \
    -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 2>&1 \
    | grep -v '^#[0-9]*.*\(NEW\|REDUCE\|pulse\)' || { echo "$target: finding, see $build/findings/"; exit 1; }
  # Every other reader's seeds too: input of the wrong format entirely.
  mkdir -p "$build/cross/$target"
  "$build/$target" "$build/cross/$target" "$fuzz"/Corpus/*/ -runs=0 -timeout=1 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$target-" >/dev/null 2>"$build/cross/$target.log" \
    || { cat "$build/cross/$target.log"; echo "$target: finding on another reader's seeds"; exit 1; }
done
echo "No findings."
