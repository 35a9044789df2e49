#!/usr/bin/env bash
# Shows a build's progress while keeping its whole output in a log: `cmake --build ... 2>&1 |
# tools/build-progress.sh LOG`. On a terminal one line is redrawn in place with the percentage and the
# step; elsewhere a plain line is printed at every tenth percent. The content generator's table of holes
# (once, however often the generator runs) and every warning or error are always printed whole. The
# percentage never goes back: a build of several targets counts each from zero.
set -uo pipefail
log=$1
: >"$log"
tty=0
[ -t 2 ] && tty=1
last_shown=-1
percent=0
highest=0
declare -A seen=()
while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    # Makefiles print "[ 45%] ...", Ninja "[123/456] ...".
    if [[ $line =~ ^\[\ *([0-9]+)%\]\ (.*)$ ]]; then
        percent=${BASH_REMATCH[1]}
        step=${BASH_REMATCH[2]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*)$ ]]; then
        percent=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
        step=${BASH_REMATCH[3]}
    else
        step=""
    fi
    if [[ $line == *" hole "*" par "*" yards "* || $line == *" par "*", water on "* ]]; then
        if [ -z "${seen[$line]:-}" ]; then
            seen[$line]=1
            [ $tty -eq 1 ] && printf '\r\033[K' >&2
            printf '%s\n' "$line" >&2
        fi
    elif [[ $line == *error* || $line == *warning:* ]]; then
        [ $tty -eq 1 ] && printf '\r\033[K' >&2
        printf '%s\n' "$line" >&2
    fi
    [ "$percent" -gt "$highest" ] && highest=$percent
    percent=$highest
    if [ -n "$step" ]; then
        if [ $tty -eq 1 ]; then
            printf '\r\033[Kbuilding %3d%%  %s' "$percent" "${step:0:60}" >&2
        elif [ $((percent / 10)) -ne $last_shown ]; then
            last_shown=$((percent / 10))
            printf 'building %3d%%\n' "$percent" >&2
        fi
    fi
done
[ $tty -eq 1 ] && printf '\r\033[K' >&2
exit 0
