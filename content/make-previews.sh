#!/bin/sh
# Draws the preview pictures of every hole with the game's own renderer:
#   content/make-previews.sh QTOOL SCENES_FOLDER PREVIEWS_FOLDER
# The generator leaves PREVIEWS_FOLDER/COURSE/views.txt with each hole's tee and cup in the game's world
# coordinates, which `qtool render` takes; this writes holeN_overhead.png (the whole model from high above) and
# holeN_tee.png (from behind and above the tee, looking at the green, with the course's sky and horizon)
# beside it.
set -eu
qtool=$1
scenes=$2
previews=$3

for views in "$previews"/*/views.txt; do
    [ -f "$views" ] || { echo "make-previews: no views in $previews" >&2; exit 1; }
    folder=$(dirname "$views")
    course=$(basename "$folder")
    # The tee view has the course's own sky and horizon behind it, over its background colour.
    background=$(sed -n 's/^scene\.bkgColor=(\([0-9]*\);\([0-9]*\);\([0-9]*\)).*/\1 \2 \3/p' \
        "$scenes/$course/courseGrps.properties" | awk '{ printf "%02X%02X%02X", $1, $2, $3 }')
    grep -v '^#' "$views" | while read -r hole tx ty tz cx cy cz; do
        model="$scenes/$course/hole$hole.3ds"
        # The camera positions, worked out from the tee and the cup in the plane of play.
        set -- $(awk -v tx="$tx" -v ty="$ty" -v tz="$tz" -v cx="$cx" -v cy="$cy" -v cz="$cz" 'BEGIN {
            dx = cx - tx; dz = cz - tz; d = sqrt(dx * dx + dz * dz); dx /= d; dz /= d
            printf "%.3f,%.3f,%.3f %.3f,%.3f,%.3f ", -dx * 8, 1280, -dz * 8, 0, 0, 0
            printf "%.3f,%.3f,%.3f %.3f,%.3f,%.3f\n", tx - dx * 32, ty + 16, tz - dz * 32, tx + (cx - tx) * 0.45, ty, tz + (cz - tz) * 0.45 }')
        "$qtool" render "$model" --out "$folder/hole${hole}_overhead.png" --size 400x400 --bpp 32 \
            --eye "$1" --at "$2" --ambient 707070 > /dev/null
        "$qtool" render "$model" --out "$folder/hole${hole}_tee.png" --size 320x240 --bpp 32 \
            --eye "$3" --at "$4" --ambient 707070 --backdrop "$scenes/$course,$background" > /dev/null
    done
done
