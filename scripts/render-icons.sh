#!/usr/bin/env bash
# Renders the PNG icons (48, 128 and 256 px) from packaging/icons/de.quendal.Quendal.svg.
# Run after changing the SVG and commit the PNGs with it. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 48 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" de.quendal.Quendal.svg -o "${size}x${size}/de.quendal.Quendal.png"
done
