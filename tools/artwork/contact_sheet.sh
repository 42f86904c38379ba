#!/bin/sh
# Draws docs/artwork.png, an enlarged sheet of every picture and icon, from
# a build tree's generated artwork. Needs ImageMagick (convert, montage).
# usage: tools/artwork/contact_sheet.sh BUILD_DIR [OUT.png]
set -eu
art="$1/resources/art"
out="${2:-$(dirname "$0")/../../docs/artwork.png}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

big() { # big SCALE IN OUT: nearest-neighbour enlargement on a dark ground
  convert "$2" +repage -background "#303030" -flatten -scale "$1%" "$3"
}
label() { # label TEXT IN OUT
  convert "$2" -background '#303030' -fill '#e0e0e0' -font DejaVu-Sans \
    -pointsize 14 label:"$1" -gravity center -append "$3"
}

n=0
add() { # add SCALE FILE[FRAME] TEXT
  n=$((n + 1))
  big "$1" "$2" "$work/b$n.png"
  label "$3" "$work/b$n.png" "$work/$(printf 'row%s_%02d' "$row" "$n").png"
}

row=1
add 800 "$art/snake_cell.bmp" "130 snake (129 same)"
add 800 "$art/strawberry.bmp" "136 strawberry"
add 800 "$art/banana.bmp" "137 banana"
add 800 "$art/orange.bmp" "138 orange"
add 800 "$art/cherries.bmp" "139 cherries"
add 800 "$art/grapes.bmp" "140 grapes"
row=2
add 800 "$art/wall.bmp" "133 wall"
add 800 "$art/sand.bmp" "134 sand"
# The status band as the game lays it out: wall tiles over a row of sand.
convert "$art/wall.bmp" "$art/wall.bmp" "$art/wall.bmp" "$art/wall.bmp" +append +repage "$work/walls.png"
convert "$art/sand.bmp" "$art/sand.bmp" "$art/sand.bmp" "$art/sand.bmp" +append +repage "$work/sands.png"
convert "$work/walls.png" "$work/sands.png" -append +repage "$work/band.png"
add 400 "$work/band.png" "status band: 133 tiles over 134"
row=3
add 400 "$art/menu_panel.bmp" "142 menu panel"
# The pointer keyed over the panel, as the difficulty menu draws it.
convert "$art/menu_panel.bmp" \( "$art/menu_pointer.bmp" -transparent black \) \
  -geometry +16+39 -composite "$work/menu.png"
add 400 "$work/menu.png" "141 keyed over 142"
row=4
add 800 "$art/menu_pointer.bmp" "141 menu pointer"
add 800 "$art/quarnel.ico" "101 quarnel 32x32x24"
row=5
i=0
for frame in "32 x 32, 4 bits" "16 x 16, 4 bits" "48 x 48, 8 bits" \
  "32 x 32, 8 bits" "16 x 16, 8 bits" "48 x 48, 32 bits" \
  "32 x 32, 32 bits" "16 x 16, 32 bits"; do
  add 400 "$art/fixedpace.ico[$i]" "101 fixed-pace $frame"
  i=$((i + 1))
done

rows=""
for r in 1 2 3 4 5; do
  montage "$work"/row${r}_*.png -background '#303030' -geometry +8+8 \
    -tile x1 "$work/line$r.png"
  rows="$rows $work/line$r.png"
done
# shellcheck disable=SC2086
convert $rows -background '#303030' -gravity west -append -strip \
  -depth 8 -define png:compression-level=9 "$out"
echo "wrote $out"
