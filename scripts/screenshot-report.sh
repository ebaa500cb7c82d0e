#!/usr/bin/env bash
# Takes docs/screenshot-report.png: the class report page (quendal-run --tests --html) of the
# example class, as headless chromium shows it. Needs chromium and a built quendal-run.
set -euo pipefail
cd "$(dirname "$0")/.."
run="${QUENDAL_RUN:-./build/app/quendal-run}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The names as a teacher sees them, not the paths of the source tree.
cd examples
programs=(palindrome-program.txt palindrome-handin*.txt)
status=0
"../$run" --tests palindrome-model-tests.txt --detect-loops --html "$work/klasse.html" "${programs[@]}" >/dev/null || status=$?
[ "$status" -le 4 ] || { echo "quendal-run ended with $status" >&2; exit 1; }
cd ..
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/profile" \
    --window-size=1000,1250 --screenshot="$work/page.png" "file://$work/klasse.html" 2>/dev/null
cp "$work/page.png" docs/screenshot-report.png
