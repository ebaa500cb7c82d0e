#!/usr/bin/env bash
# Takes docs/screenshot-debug.png: a breakpoint on a line, "Kopf folgen" on and a
# machine stepped back after the breakpoint stopped its run. Needs what scripts/screenshot.sh needs.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUENDAL="${QUENDAL:-./build/app/quendal}"
# Settings as on a fresh installation: "Kopf folgen" starts off.
export XDG_CONFIG_HOME=$(mktemp -d)
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox & sleep 1
    "$QUENDAL" examples/increment-program.txt examples/increment-tape.txt & app=$!
    window=$(xdotool search --sync --name "Turing Maschinen Simulation")
    xdotool windowactivate --sync "$window"
    sleep 0.5
    xdotool key ctrl+Home
    for i in $(seq 9); do xdotool key Down; done
    xdotool key F9                          # breakpoint on "plus 1 0,l plus"
    xdotool key alt+k                       # Kopf folgen
    xdotool mousemove 805 393 click 1       # into the timer interval
    xdotool key ctrl+a; xdotool type 40
    xdotool key alt+s                       # Start: runs to the breakpoint
    sleep 4
    xdotool key alt+t; sleep 0.3; xdotool key alt+t; sleep 0.3
    xdotool key alt+z; sleep 0.5            # one step back
    import -window root /tmp/quendal-debug-root.png
    kill $app
    convert /tmp/quendal-debug-root.png -crop 736x516+172+82 +repage docs/screenshot-debug.png
'
