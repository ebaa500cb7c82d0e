#!/usr/bin/env bash
# Runs the whole test suite N times while busy loops load every core, from a fresh clone of
# the current commit inside a private temporary folder (mode 0700), so tests that depend on
# the machine's speed or on the checkout's folder show up. Prints every failed test with
# how often it failed; exits non-zero if any did.
#   bash scripts/stress-tests.sh N
set -euo pipefail
runs=${1:-}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bash scripts/stress-tests.sh N" >&2
    exit 2
fi
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=$(mktemp -d)
loops=()
cleanup() {
    for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

git clone -q "$repo" "$work/quendal"
cd "$work/quendal"
echo "Building $(git rev-parse --short HEAD) in $work/quendal"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDAL_WITH_UI=ON >/dev/null
cmake --build build -j"$(nproc)" >"$work/build.log" || { tail -n 30 "$work/build.log"; exit 1; }

for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    loops+=($!)
done

failures="$work/failures.txt"
: >"$failures"
for run in $(seq "$runs"); do
    log="$work/run-$run.log"
    (cd build && ctest --output-on-failure -j"$(nproc)") >"$log" 2>&1 || true
    # ctest lists each failed test as "  NUMBER - NAME (Failed|Timeout|...)".
    grep -E '^[[:space:]]+[0-9]+ - .* \((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run|Child aborted|Bus error|ILLEGAL)\)' "$log" |
        sed -E 's/^[[:space:]]+[0-9]+ - (.*) \((.*)\)$/\1 (\2)/' >>"$failures" || true
    echo "run $run of $runs: $(grep -E 'tests passed, [0-9]+ tests? failed' "$log" || echo 'no result: ctest did not finish')"
    grep -q 'tests passed, 0 tests failed' "$log" || echo "$run: no clean result" >>"$work/unclean.txt"
done

if [ -s "$failures" ]; then
    echo "Failed tests (times out of $runs runs):"
    sort "$failures" | uniq -c | sort -rn
fi
if [ -s "$failures" ] || [ -e "$work/unclean.txt" ]; then
    echo "Stress: FAILED, $(wc -l <"$failures") failures in $runs runs under load"
    exit 1
fi
echo "Stress: all $runs runs passed under load on $(nproc) busy cores"
