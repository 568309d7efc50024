#!/usr/bin/env bash
# timed.sh NAME COMMAND...: runs the command; with VELTRANE_PHASE_TIMES naming
# a file, appends to it how long the command took, as "NAME: M min S s".
set -uo pipefail
name="$1"
shift
start=$SECONDS
"$@"
status=$?
if [ -n "${VELTRANE_PHASE_TIMES:-}" ]; then
  elapsed=$((SECONDS - start))
  printf '%s: %d min %02d s%s\n' "$name" $((elapsed / 60)) $((elapsed % 60)) \
    "$([ "$status" -eq 0 ] || echo " (failed)")" >> "$VELTRANE_PHASE_TIMES"
fi
exit "$status"
