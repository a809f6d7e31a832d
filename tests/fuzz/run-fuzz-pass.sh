#!/usr/bin/env bash
# A bounded fuzzing pass: run-fuzz-pass.sh FUZZER CORPUS WORK RUNS
# Starts from the seed corpus CORPUS, which it never changes; the inputs the fuzzer adds
# and any failing input go to WORK, which is emptied first. The files that the fuzzer
# writes for each input live in a folder of memory-backed storage (when the machine has
# it) that is removed at the end, whatever the end.
set -euo pipefail
fuzzer=$1
corpus=$2
work=$3
runs=$4

rm -rf "$work"
mkdir -p "$work/inputs" "$work/artifacts"
scratch_base=$work
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_base=/dev/shm
scratch=$(mktemp -d "$scratch_base/orvanta-fuzz-pass-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

status=0
ORVANTA_FUZZ_TMPDIR=$scratch "$fuzzer" -runs="$runs" -max_len=4096 -timeout=10 -seed=1 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/inputs" "$corpus" || status=$?
if [ "$status" -ne 0 ]; then
    for f in "$work"/artifacts/*; do
        [ -e "$f" ] || continue
        echo "failing input $f:"
        od -A x -t x1z -v "$f" | head -n 64
    done
    exit "$status"
fi
