#!/bin/bash
# tovk on a real X display opens a measurement named on its command line
# in the time recorder, and a user zooms with the wheel, sets cursor 1 with
# a click and cursor 2 with Ctrl+click, and copies the readout with Ctrl+C.
# The measurement rises evenly from 0 to 2.5 V in 10 s, so the readout's
# Δt tells that the clicks fell into a zoomed view: 100 pixels are 2 s of
# the whole sweep, about 1 s after three notches of the wheel.
# Skipped (exit 77) when Xvfb, xdotool, openbox or xclip is missing.
#
# Usage: recorder_view_xvfb_test.sh TOVK [SCREENSHOT]
set -u
tovk=$1
shot=${2:-}

for tool in xvfb-run Xvfb xdotool xprop openbox xclip; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian packages xvfb, xdotool, x11-utils, openbox, xclip)"
        exit 77
    fi
done

inside() {
    local work
    work=$(mktemp -d)
    trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' RETURN
    {
        printf '\xEF\xBB\xBFZeit [s];A [V];A [roh]\r\n'
        for ((i = 0; i <= 1000; i++)); do
            raw=$((i * 255 / 1000))
            printf '%d,%03d;%s;%d\r\n' $((i / 100)) $((i % 100 * 10)) \
                "$(awk -v r=$raw 'BEGIN { v = sprintf("%.3f", r * 2.5 / 255); sub(/\./, ",", v); print v }')" $raw
        done
    } >"$work/messung.csv"
    openbox >"$work/openbox.log" 2>&1 &
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    "$tovk" --simulate --settings "$work/TOVKUB.INI" "$work/messung.csv" >"$work/tovk.log" 2>&1 &
    local recorder
    recorder=$(xdotool search --sync --onlyvisible --name '^Zeit-Schreiber$' | head -1)
    [ -n "$recorder" ] || { echo "FAIL: the measurement did not open in the time recorder"; return 1; }
    xdotool windowactivate --sync "$recorder" 2>/dev/null
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$recorder")"
    # The plot lies left in the dialog, 500 x 300 pixels under its top.
    local x1=$((X + 250)) x2=$((X + 350)) y=$((Y + 150))
    xdotool mousemove --sync "$x1" "$y" click 4 click 4 click 4
    xdotool mousemove --sync "$x1" "$y" click 1
    xdotool mousemove --sync "$x2" "$y" keydown ctrl click 1 keyup ctrl
    local readout=""
    for _ in $(seq 50); do
        xdotool key --clearmodifiers ctrl+c
        readout=$(xclip -o -selection clipboard 2>/dev/null)
        [[ "$readout" == *"Cursor 2"* ]] && break
        sleep 0.1
    done
    [ -n "$shot" ] && import -window root "$shot"
    echo "$readout"
    [[ "$readout" == *"Cursor 1: t = "* && "$readout" == *"Cursor 2: t = "* ]] ||
        { echo "FAIL: the readout shows no two cursors"; return 1; }
    local dt
    dt=$(sed -n 's/^Δt = \([0-9]*\),\([0-9]*\) s.*/\1.\2/p' <<<"$readout")
    [ -n "$dt" ] || { echo "FAIL: no Δt in the readout"; return 1; }
    if ! awk -v d="$dt" 'BEGIN { exit !(d > 0.8 && d < 1.3) }'; then
        echo "FAIL: Δt $dt s: the clicks did not fall into the zoomed view"
        return 1
    fi
    local slope
    slope=$(sed -n 's/.*Steigung = \([0-9]*\),\([0-9]*\) V\/s.*/\1.\2/p' <<<"$readout")
    awk -v s="${slope:-0}" 'BEGIN { exit !(s > 0.24 && s < 0.26) }' ||
        { echo "FAIL: slope ${slope:-none}, not the 0.25 V/s of the measurement"; return 1; }
    return 0
}

if [ "${1:-}" = --inside ]; then
    shift
    tovk=$1 shot=$2
    inside
    exit $?
fi

xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$tovk" "$shot"
