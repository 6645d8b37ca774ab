#!/bin/sh
# Renders the panels' SVG sources to the PNG sprites the templates load
# (100 px per scene unit; each SVG's width and height are the sprite's size).
#   sh assets/src/panels/render.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sprites="$here/../../sprites"
mkdir -p "$sprites/panels" "$sprites/lang"
for svg in "$here"/*.svg; do
  rsvg-convert -o "$sprites/panels/$(basename "$svg" .svg).png" "$svg"
done
for svg in "$here"/lang/*.svg; do
  rsvg-convert -o "$sprites/lang/$(basename "$svg" .svg).png" "$svg"
done
