#!/usr/bin/env bash
# Takes docs/screenshot-tests.png: "Tests ausführen…" with the palindrome example's test file
# (model solution and generated words) on the hand-in, its words grouped by length and the
# counterexample above them. Needs what scripts/screenshot.sh needs.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUENDAL="${QUENDAL:-./build/app/quendal}"
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    openbox & sleep 1
    "$QUENDAL" examples/palindrome-handin.txt examples/palindrome-tape.txt & app=$!
    window=$(xdotool search --sync --name "Turing Maschinen Simulation")
    xdotool windowactivate --sync "$window"
    sleep 1
    xdotool mousemove 450 300 click 3                  # the program editor context menu
    sleep 0.7
    xdotool key t                                      # Tests ausführen…
    sleep 1.5
    xdotool type --delay 5 "$PWD/examples/palindrome-model-tests.txt"
    xdotool key Return
    results=$(xdotool search --sync --name "^Tests: ")
    sleep 4
    import -window "$results" docs/screenshot-tests.png
    kill $app
' 2>/dev/null
