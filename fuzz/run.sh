#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour sanitizers) and runs each
# for SECONDS on a scratch copy of its seed corpus, so the corpus in the repository never grows.
# Fails, naming the reproducer, when any target crashed, hung or ran out of memory.
#   fuzz/run.sh [SECONDS] [BUILD_DIR] [JOBS]   defaults: 20 build-fuzz, one job per core (JOBS
#                                              targets run at once, each for SECONDS)
#   fuzz/run.sh --build-only [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [ "${1:-}" = --build-only ]; then build_only=1; shift; set -- 0 "$@"; fi
seconds=${1:-20}
build=${2:-build-fuzz}
jobs=${3:-$(nproc)}

# -O2, as a run of fixed seconds tries more inputs the quicker each one goes; line tables alone,
# all a crash's stack needs, save a sixth of the compiling.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" -DKESTRIN_FUZZ=ON \
    -DKESTRIN_SANITIZE=address,undefined -DKESTRIN_BUILD_WINDOW=OFF -DKESTRIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "$jobs"
[ "$build_only" -eq 0 ] || exit 0

# The targets write a file or two per input, and the marker writer syncs each: memory is faster.
base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
scratch=$(mktemp -d "$base/kestrin-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
artifacts="$(cd "$build" && pwd)/fuzz-artifacts"
mkdir -p "$artifacts"

# target, seed folders, extra flags. Videos need room; a scan of a damaged one may take a while.
targets=(
    "isobmff_fuzz|isobmff|-max_len=65536 -timeout=10"
    "probe_fuzz|probe isobmff|-max_len=65536 -timeout=20"
    "scans_fuzz|scans|-max_len=65536 -timeout=30"
    "marker_roundtrip_fuzz|marker_roundtrip|-timeout=10"
    "timecode_entry_fuzz|timecode_entry|-timeout=10"
    "midi_conform_fuzz|midi_conform|-max_len=16384 -timeout=10"
    "session_fuzz|session|-max_len=65536 -timeout=10"
)

# The same leak-check suppressions as the sanitizer build of the tests: only other libraries'.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/tests/lsan.supp}"

# Each target is one process on one core: JOBS of them run side by side, each for its SECONDS,
# and their outcomes are told in the table's order.
run_target() {
    local target=$1 seeds=$2 flags=$3 corpus="$scratch/corpus/$1"
    mkdir -p "$corpus" "$scratch/tmp/$target" "$artifacts/$target"
    for s in $seeds; do cp fuzz/corpus/"$s"/* "$corpus"/; done
    local status=0
    # shellcheck disable=SC2086  # flags are separate words
    TMPDIR="$scratch/tmp/$target" "$build/fuzz/$target" $flags -rss_limit_mb=2048 -max_total_time="$seconds" \
        -artifact_prefix="$artifacts/$target/" "$corpus" >"$scratch/$target.log" 2>&1 || status=$?
    echo "$status" >"$scratch/$target.status"
}

for entry in "${targets[@]}"; do
    IFS='|' read -r target seeds flags <<<"$entry"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_target "$target" "$seeds" "$flags" &
done
wait

failed=0
for i in "${!targets[@]}"; do
    IFS='|' read -r target _ _ <<<"${targets[$i]}"
    echo "== $target, ${seconds}s"
    if [ "$(cat "$scratch/$target.status" 2>/dev/null)" = 0 ]; then
        grep -E '^#[0-9]+[[:space:]]+DONE' "$scratch/$target.log" | tail -n 1 || true
    else
        failed=1
        tail -n 60 "$scratch/$target.log"
        echo "!! $target failed; reproducer:"
        ls -t "$artifacts/$target"/* 2>/dev/null | head -n 1 || echo "   (none written)"
    fi
done
exit "$failed"
