#!/bin/sh
# Puts the manual beside the resources: its page, and pictures of the game taken from headless runs of
# the built program, each run in folders of its own so that nothing of the user's is read or changed.
#   make-manual.sh QUILLET MANUAL_SOURCE_FOLDER MANUAL_FOLDER
set -eu
quillet=$1
source=$2
out=$3
mkdir -p "$out/pictures"
cp "$source/index.htm" "$out/index.htm"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLET_DATA_DIR="$work/data" QUILLET_RUNTIME_DIR="$work/runtime" TMPDIR="$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
mkdir -p "$QUILLET_DATA_DIR" "$QUILLET_RUNTIME_DIR"

# picture NAME AT_MS LAUNCH_ARGUMENT
picture() {
    printf 'process 1\nat %s shot %s\nat %s quit\n' "$2" "$out/pictures/$1.png" "$(($2 + 100))" >"$work/script.txt"
    "$quillet" --headless --script "$work/script.txt" "$3" >/dev/null 2>"$work/errors.txt" || {
        echo "make-manual: the picture $1 could not be taken:" >&2
        cat "$work/errors.txt" >&2
        exit 1
    }
}

picture cover 500 ARG:cover
picture intro 500 ARG:intro
picture players 500 ARG:playerMenu
picture course 500 ARG:courseMenu
picture settings 500 ARG:gsetting
picture results 500 "ARG:round:results,name0:Ann,totalScore0:-2,name1:Bob,totalScore1:0,name2:Cy,totalScore2:5,course:willow_park"
blank="PlayerScores0=0;0;0;0;0;0;0;0;0"
picture hole 3500 "ARG:course=willow_park,hole=1,CharacterSelected0=1,PlayerName0=Ann,$blank,CharacterSelected1=2,PlayerName1=Bob,PlayerScores1=0;0;0;0;0;0;0;0;0,CharacterSelected2=0,PlayerName2=dummy,PlayerScores2=0;0;0;0;0;0;0;0;0,CharacterSelected3=0,PlayerName3=dummy,PlayerScores3=0;0;0;0;0;0;0;0;0"
