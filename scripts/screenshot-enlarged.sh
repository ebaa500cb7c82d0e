#!/usr/bin/env bash
# Takes docs/screenshot-enlarged.png: the window enlarged during a run of the palindrome example,
# after both editors were changed, so the "Geändert" note and the blank's tag show. Needs what
# scripts/screenshot.sh needs.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUENDAL="${QUENDAL:-./build/app/quendal}"
export XDG_CONFIG_HOME=$(mktemp -d)
exec xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    openbox & sleep 1
    "$QUENDAL" examples/palindrome-program.txt examples/palindrome-tape.txt & app=$!
    window=$(xdotool search --sync --name "Turing Maschinen Simulation" | head -n 1)
    xdotool windowactivate --sync "$window"
    xdotool windowsize --sync "$window" 1000 680
    sleep 0.5
    xdotool key alt+s; sleep 4.3            # Start: a few ticks
    xdotool key ctrl+End; xdotool key Return; xdotool type ";neu"
    sleep 1
    import -window root /tmp/quendal-enlarged-root.png
    kill $app
    convert /tmp/quendal-enlarged-root.png -trim +repage docs/screenshot-enlarged.png
'
