#!/usr/bin/env bash
# Takes docs/screenshot-history.png: the Verlauf window beside the main window during a run of
# the palindrome example on a short timer. Needs what scripts/screenshot.sh needs.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUENDAL="${QUENDAL:-./build/app/quendal}"
export XDG_CONFIG_HOME=$(mktemp -d)
exec xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    openbox & sleep 1
    "$QUENDAL" examples/palindrome-program.txt examples/palindrome-tape.txt & app=$!
    window=$(xdotool search --sync --name "Turing Maschinen Simulation" | head -n 1)
    xdotool windowactivate --sync "$window"
    xdotool windowmove --sync "$window" 10 40
    sleep 0.5
    for i in 1 2 3 4 5 6; do xdotool key Tab; done   # to the interval field
    xdotool key ctrl+a; xdotool type 120
    xdotool key alt+v; sleep 1                       # Verlauf opens beside the main window
    xdotool windowactivate --sync "$window"
    xdotool key alt+s; sleep 3.2                     # Start: about 25 ticks of 37
    import -window root /tmp/quendal-history-root.png
    kill $app
    convert /tmp/quendal-history-root.png -trim +repage docs/screenshot-history.png
'
