#!/usr/bin/env bash
# Takes docs/screenshot-check.png: a program typed with Ctrl+Tab, its findings
# underlined (one tooltip open), the line of the last step highlighted and the
# halt reason shown. Needs what scripts/screenshot.sh needs.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUENDAL="${QUENDAL:-./build/app/quendal}"
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox & sleep 1
    "$QUENDAL" & app=$!
    window=$(xdotool search --sync --name "Turing Maschinen Simulation")
    xdotool windowactivate --sync "$window"
    sleep 0.5
    # One line per argument, columns separated by "|", each typed tab a Ctrl+Tab.
    typeLines() {
        for line in "$@"; do
            IFS="|" read -ra columns <<< "$line"
            for i in "${!columns[@]}"; do
                [ "$i" -gt 0 ] && xdotool key ctrl+Tab
                xdotool type --delay 5 "${columns[$i]}"
            done
            xdotool key Return
        done
    }
    xdotool key ctrl+a Delete
    typeLines ";Zweimal nach links: der Kopf geht vom Band" \
        "*a|1|1,r|b" "b|1|1,links|c" "b 0 0,r c" "c|1|1,links|c" "c|0|0,lnks|d"
    xdotool key alt+r                       # Reset
    for step in 1 2 3; do xdotool key alt+t; sleep 0.3; done
    xdotool key Return; sleep 0.3           # closes the left-edge message
    xdotool key Return; sleep 0.5           # closes "Programm beendet"
    xdotool windowactivate --sync "$window"
    xdotool mousemove 395 238; sleep 0.2; xdotool mousemove 400 236   # over the misspelt direction
    sleep 2
    import -window root /tmp/quendal-check-root.png
    kill $app
    convert /tmp/quendal-check-root.png -crop 736x516+172+82 +repage docs/screenshot-check.png
'
