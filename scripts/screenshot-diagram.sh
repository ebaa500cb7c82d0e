#!/usr/bin/env bash
# Takes docs/screenshot-diagram.png: the window beside the state diagram window during
# a run of the palindrome example, under Xvfb with openbox.
# Needs xvfb, openbox, xdotool and imagemagick; QUENDAL=path/to/quendal overrides ./build/app/quendal.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUENDAL="${QUENDAL:-./build/app/quendal}"
exec xvfb-run -a -s "-screen 0 1440x640x24" bash -c '
    openbox & sleep 1
    "$QUENDAL" examples/palindrome-program.txt examples/palindrome-tape.txt & app=$!
    window=$(xdotool search --sync --name "Turing Maschinen Simulation")
    xdotool windowmove --sync "$window" 0 0
    xdotool windowactivate --sync "$window"
    xdotool key --window "$window" alt+d        # Diagramm
    diagram=$(xdotool search --sync --name "^Zustandsdiagramm$")
    xdotool windowsize --sync "$diagram" 700 500 windowmove --sync "$diagram" 715 0
    xdotool windowactivate --sync "$window"
    xdotool key --window "$window" alt+s        # Start
    sleep 4.2                                   # eight ticks of 500 ms
    import -window root /tmp/quendal-diagram-root.png
    kill $app
    convert /tmp/quendal-diagram-root.png -crop 1420x540+0+0 +repage docs/screenshot-diagram.png
'
