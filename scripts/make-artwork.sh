#!/usr/bin/env bash
# Draws the program's pictures (header, brand picture, "cobrand" icon) into data/images as XPM.
# Needs ImageMagick's convert and the DejaVu fonts; the output is committed, so this runs only
# when the artwork changes.
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/data/images"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

bold=DejaVu-Sans-Bold
plain=DejaVu-Sans

# Three radio arcs and a dot: the hotspot mark, drawn at a given size and colour. The arcs are
# rings cut to a quarter-circle wedge (ImageMagick closes stroked open paths with a chord).
arcs() {  # size colour stroke
    local s=$1 c=$2 w=$3
    local cx=$((s / 2)) cy=$((s * 4 / 5))
    local rings=""
    for r in $((s / 2)) $((s * 35 / 100)) $((s * 2 / 10)); do
        rings+=" fill white circle $cx,$cy $cx,$((cy - r - w / 2))"
        rings+=" fill black circle $cx,$cy $cx,$((cy - r + w / 2))"
    done
    convert -size "${s}x${s}" xc:"$c" \
        \( -size "${s}x${s}" xc:black -draw "$rings" \
           \( -size "${s}x${s}" xc:black -fill white \
              -draw "polygon $cx,$cy $((cx - s)),$((cy - s)) $((cx + s)),$((cy - s))" \) \
           -compose multiply -composite \
           -fill white -draw "circle $cx,$cy $cx,$((cy - w))" \) \
        -alpha off -compose copy_opacity -composite "$work/arcs-$s.png"
}

# Header, 53 high: a teal band turning deep blue over its first 600 pixels, the mark, the name
# and a tagline. The header panel is as wide as the window, which opens 550 to some 750 pixels
# wide with the data (wider with larger font settings): the band runs on in blue and is cut at
# the panel's edge, and from 1400 pixels on it fades into the panel's white, so that no window
# shows a header that stops short.
arcs 44 white 4
convert \( -size 53x600 gradient:'#0b3d91-#0f8b8d' -rotate 90 \) \
    \( -size 800x53 xc:'#0b3d91' \) \( -size 53x200 gradient:white-'#0b3d91' -rotate 90 \) +append \
    \( \( -size 1400x3 xc:'#f5b700' \) \( -size 3x200 gradient:white-'#f5b700' -rotate 90 \) +append \) \
    -gravity south -composite \
    "$work/arcs-44.png" -gravity west -geometry +12-2 -composite \
    -gravity west -font "$bold" -pointsize 26 -fill white -annotate +62-4 'Ardenlo' \
    -font "$plain" -pointsize 12 -fill '#d7ecff' -annotate +190-3 'Public Wi-Fi hotspots, found offline' \
    -colors 90 +dither "$work/header.png"
convert "$work/header.png" -type Palette "xpm:$out/header.xpm"

# Brand picture, 234 x 333, with a transparent surround: a rounded card with the mark.
arcs 150 '#0f8b8d' 12
convert -size 234x333 xc:none \
    -fill '#e9f3fb' -stroke '#0b3d91' -strokewidth 3 -draw 'roundrectangle 8,8 225,324 22,22' \
    "$work/arcs-150.png" -gravity north -geometry +0+38 -composite \
    -stroke none -fill '#0b3d91' -font "$bold" -pointsize 28 -gravity north -annotate +0+200 'Ardenlo' \
    -fill '#33506e' -font "$plain" -pointsize 13 -annotate +0+240 'Find a hotspot' \
    -annotate +0+258 'anywhere you travel,' -annotate +0+276 'no connection needed.' \
    -channel A -threshold 50% +channel -colors 128 +dither "$work/empower.png"
convert "$work/empower.png" "xpm:$out/empower.xpm"

# Icon "cobrand", 48 x 48 in at most 256 colours: the mark on a blue tile.
arcs 36 white 4
convert -size 48x48 xc:none -fill '#0b3d91' -draw 'roundrectangle 1,1 46,46 9,9' \
    "$work/arcs-36.png" -gravity center -geometry +0-2 -composite \
    -channel A -threshold 50% +channel -colors 255 +dither "$work/cobrand.png"
convert "$work/cobrand.png" "xpm:$out/cobrand.xpm"
# The icon is compiled in: give it a constant array under the name that wxICON expects.
sed -i -E 's/^static (const )?char \*[A-Za-z0-9_]*\[\]/static const char *cobrand_xpm[]/' "$out/cobrand.xpm"

for f in header empower cobrand; do
    identify -format "%f: %wx%h, %k colours\n" "$work/$f.png"
done
