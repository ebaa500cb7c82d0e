#!/usr/bin/env bash
# Takes docs/screenshot.png: the window after the sample run, under Xvfb with openbox.
# Needs xvfb, openbox, xdotool and imagemagick; QUENDAL=path/to/quendal overrides ./build/app/quendal.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUENDAL="${QUENDAL:-./build/app/quendal}"
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox & sleep 1
    "$QUENDAL" & app=$!
    window=$(xdotool search --sync --name "Turing Maschinen Simulation")
    xdotool windowactivate --sync "$window"
    xdotool key --window "$window" alt+s        # Start
    sleep 7                                     # eleven ticks of 500 ms
    xdotool key Return                          # closes "Programm beendet"
    sleep 1
    import -window root /tmp/quendal-root.png
    kill $app
    # The window and a little of the desktop around it.
    convert /tmp/quendal-root.png -crop 736x516+172+82 +repage docs/screenshot.png
'
