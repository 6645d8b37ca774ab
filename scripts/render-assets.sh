#!/bin/sh
# Renders the overlay's, splash's and preloader's SVG sources (assets/src/layout)
# to the PNG sprites the templates load, 100 px per scene unit: each SVG's width
# and height are the sprite's size. The PNGs are committed, so a build needs no
# renderer; run this after changing a source:
#   sh scripts/render-assets.sh
# Needs rsvg-convert (librsvg2-bin). The texts in the logos are drawn with the
# shell's own fonts in assets/fonts, found through a private fontconfig file.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
src="$root/assets/src/layout"
sprites="$root/assets/sprites"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cat > "$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$root/assets/fonts</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
CONF
FONTCONFIG_FILE="$work/fonts.conf"
export FONTCONFIG_FILE

render() {  # source.svg target.png
  mkdir -p "$(dirname "$2")"
  rsvg-convert -o "$2" "$1"
}

for svg in "$src"/buttons/*.svg; do
  render "$svg" "$sprites/$(basename "$svg" .svg).png"
done
for svg in "$src"/overlay/*.svg; do
  render "$svg" "$sprites/overlay/$(basename "$svg" .svg).png"
done
for svg in "$src"/splash/*.svg; do
  render "$svg" "$sprites/splash/$(basename "$svg" .svg).png"
done
render "$src/preloader/blackpanel.svg" "$sprites/preloader/blackpanel.png"

# The 50 fill frames: frame i shows the ring filled to i/49, clockwise from the top.
frames="$sprites/preloader/preloader_fill"
mkdir -p "$frames"
i=0
while [ "$i" -le 49 ]; do
  arc=$(awk -v i="$i" 'BEGIN {
    f = i / 49; r = 128; cx = 180; cy = 180
    style = "fill=\"none\" stroke=\"#FFC93C\" stroke-width=\"34\" stroke-linecap=\"round\""
    if (f <= 0) { print ""; exit }
    if (f >= 1) { printf "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" %s/>", cx, cy, r, style; exit }
    a = f * 2 * 3.14159265358979
    x = cx + r * sin(a); y = cy - r * cos(a)
    printf "<path d=\"M%d %d A%d %d 0 %d 1 %.2f %.2f\" %s/>", cx, cy - r, r, r, (f > 0.5 ? 1 : 0), x, y, style
  }')
  sed -e "s|@FRAME@|$i|" -e "s|@ARC@|$arc|" "$src/preloader/preloader_fill.svg.in" > "$work/fill.svg"
  render "$work/fill.svg" "$frames/preloader_fill_$i.png"
  i=$((i + 1))
done

# The panels' sprites have their own script beside their sources.
if [ -f "$root/assets/src/panels/render.sh" ]; then sh "$root/assets/src/panels/render.sh"; fi
echo "rendered into $sprites"
