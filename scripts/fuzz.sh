#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60),
# starting from the checked-in corpus. New inputs go to fuzz/findings/<target>/corpus,
# inputs that fail a check to fuzz/findings/<target>/ (both ignored by git).
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET: textfile machines runner
set -euo pipefail
seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(textfile machines runner)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDAL_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUENDAL_WITH_UI=OFF -DQUENDAL_BENCHMARKS=OFF \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/quendal-fuzz-}"

count_findings() { ls "$1" | grep -cE '^(crash|timeout|oom|leak|slow-unit)-' || true; }
declare -A max_len=([textfile]=4096 [machines]=2048 [runner]=2048)
summary=()
for target in "${targets[@]}"; do
    findings="$root/fuzz/findings/$target"
    mkdir -p "$findings/corpus"
    log="$findings/last-run.log"
    before=$(count_findings "$findings")
    echo "== $target: ${seconds}s"
    # Exit status 1 just means it found something; the count below says what.
    "$build/fuzz/quendal-fuzz-$target" "$findings/corpus" "$root/fuzz/corpus/$target" \
        -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || true
    after=$(count_findings "$findings")
    runs=$(grep -oP 'stat::number_of_executed_units:\s*\K\d+' "$log" | tail -1 || true)
    if grep -q 'ERROR: libFuzzer\|quendal fuzz\|SUMMARY: \(Address\|UndefinedBehavior\)Sanitizer' "$log"; then
        echo "   finding: $(grep -m1 'quendal fuzz\|SUMMARY\|ERROR: libFuzzer' "$log")"
        grep -m1 -A3 'quendal fuzz' "$log" || true
    fi
    summary+=("$(printf '%-10s %12s executions  %d new findings  (log: %s)' "$target" "${runs:-?}" $((after - before)) "${log#$root/}")")
done
printf '%s\n' "${summary[@]}"
