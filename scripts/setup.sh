#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds, then runs the window or every test.
#   bash scripts/setup.sh run    build and start the window
#   bash scripts/setup.sh test   build plain and with ASan+UBSan, run every test in both
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
jobs=$(nproc)

# libgraphviz-dev lays out the state diagram window, qt6-svg-dev saves it as SVG,
# libxlsxwriter-dev writes quendal-run --xlsx workbooks, libpng-dev its --picture.
packages=(g++ make cmake pkg-config libpng-dev qt6-base-dev qt6-qpa-plugins qt6-translations-l10n qt6-svg-dev libgraphviz-dev libxlsxwriter-dev fonts-dejavu-core libgtest-dev libbenchmark-dev)
# The installed-tree test validates the desktop entry, the metainfo and the man pages;
# the workbook test reads --xlsx output back with openpyxl; the class report page is opened
# in headless chromium.
if [ "$mode" = test ]; then packages+=(desktop-file-utils appstream man-db python3-openpyxl chromium); fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build() { # build DIR [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
}

# One closing line over both runs: "Gesamt: N passed, N failed, N skipped".
summarize() {
    local total=0 failed=0 skipped=0 log line
    for log in "$@"; do
        line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
        failed=$((failed + $(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$line")))
        total=$((total + $(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")))
        skipped=$((skipped + $(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log" || true)))
    done
    echo "Gesamt: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
}

case "$mode" in
run)
    build build
    exec ./build/app/quendal
    ;;
test)
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDAL_WITH_UI=ON -DQUENDAL_BENCHMARKS=ON
    (cd build && ctest --output-on-failure -j"$jobs") | tee build/ctest.log
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DQUENDAL_WITH_UI=ON -DQUENDAL_SANITIZE=ON -DQUENDAL_BENCHMARKS=OFF
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    (cd build-asan && ctest --output-on-failure -j"$jobs") | tee build-asan/ctest.log
    summarize build/ctest.log build-asan/ctest.log
    ;;
*)
    echo "usage: bash scripts/setup.sh run|test" >&2
    exit 2
    ;;
esac
