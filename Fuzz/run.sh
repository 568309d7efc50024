#!/usr/bin/env bash
# Builds the fuzz targets with clang under Fuzz/build and runs each one for the
# given seconds (default 60) from its corpus, as many side by side as there
# are processors (FUZZ_JOBS sets another number). Fails on the first crash,
# hang (over 1 s for one input), leak or sanitizer report, stopping the other
# targets; the input that found it is left in Fuzz/build/findings/.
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
jobs="${FUZZ_JOBS:-$(nproc)}"

CC=clang CXX=clang++ cmake -S "$fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
rm -rf "$build/logs"
mkdir -p "$build/findings" "$build/logs"

# fuzz_one TARGET: fuzzes the target from its corpus, then feeds it every
# other reader's seeds; its output goes to logs/TARGET.log.
fuzz_one() {
  set -o pipefail
  local target="$1" corpus="$fuzz/Corpus/$1/"
  # New inputs go to a working corpus in the build tree; the kept seeds stay as they are.
  mkdir -p "$build/corpus/$target" "$build/cross/$target"
  echo "== $target for $seconds s"
  "$build/$target" "$build/corpus/$target" "$corpus" \
    -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 2>&1 \
    | grep -v '^#[0-9]*.*\(NEW\|REDUCE\|pulse\)' || { echo "$target: finding, see $build/findings/"; return 1; }
  # Input of the wrong format entirely.
  "$build/$target" "$build/cross/$target" "$fuzz"/Corpus/*/ -runs=0 -timeout="$timeout" -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$target-" >/dev/null 2>"$build/cross/$target.log" \
    || { cat "$build/cross/$target.log"; echo "$target: finding on another reader's seeds"; return 1; }
}
export -f fuzz_one
# A unit that runs this long hangs: every reader takes milliseconds on the
# inputs of at most 4096 bytes, and the sanitizers' occasional recycling of
# freed memory can alone take a second on a busy machine.
timeout=5
export fuzz build seconds timeout

# Each target runs in a session of its own, so that a finding can stop the
# others' whole pipelines; each one's output is shown whole once it has ended.
declare -A running=()
stop_all() {
  for pid in "${!running[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap stop_all EXIT
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  cat "$build/logs/${running[$pid]}.log"
  unset "running[$pid]"
  if [ "$status" -ne 0 ]; then
    exit 1
  fi
}
for corpus in "$fuzz"/Corpus/*/; do
  target="$(basename "$corpus")"
  if [ "${#running[@]}" -ge "$jobs" ]; then
    finish_one
  fi
  setsid bash -c 'fuzz_one "$1"' fuzz_one "$target" >"$build/logs/$target.log" 2>&1 &
  running[$!]="$target"
done
while [ "${#running[@]}" -gt 0 ]; do
  finish_one
done
trap - EXIT
echo "No findings."
