#!/bin/bash
# tovk on a real X display with a window manager, driven by the keyboard
# only: a fixed-size instrument offers no maximise function and comes back
# when the window manager minimises it anyway; the program editor opens from
# the main menu (Alt+F, P), lies inside the screen and below the main
# window's menu bar, and its "Datei" menu opens with Alt+D while the editor
# has the keys. Runs at 1024 x 768 and at 800 x 600. Skipped (exit 77) when Xvfb, xdotool or openbox is missing.
#
# Usage: desktop_keyboard_test.sh TOVK [SCREENSHOT_DIR]
set -u
tovk=$1
shots=${2:-}

for tool in xvfb-run Xvfb xdotool xwininfo xprop openbox; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian packages xvfb, xdotool, x11-utils, openbox)"
        exit 77
    fi
done

# The part that runs inside the X server.
inside() {
    local size=$1 work
    work=$(mktemp -d)
    trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' RETURN
    openbox >"$work/openbox.log" 2>&1 &
    # The window manager owns the screen before the program maps a window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    "$tovk" --simulate --settings "$work/TOVKUB.INI" >"$work/tovk.log" 2>&1 &
    local main editor
    main=$(xdotool search --sync --onlyvisible --name '^Tovik$' | head -1)
    [ -n "$main" ] || { echo "FAIL($size): no main window"; return 1; }
    xdotool windowactivate --sync "$main" 2>/dev/null
    sleep 0.3

    # "Eingänge - Ausgänge": fixed size, modal.
    local panel hints
    xdotool key --clearmodifiers alt+f
    sleep 0.3
    xdotool key e
    panel=$(xdotool search --sync --onlyvisible --name '^Eingänge - Ausgänge$' | head -1)
    [ -n "$panel" ] || { echo "FAIL($size): the inputs/outputs panel did not open"; return 1; }
    # Motif functions (second field): 8 minimise, 16 maximise.
    hints=$(xprop -id "$panel" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f2)
    if (( hints & 24 )); then
        echo "FAIL($size): the fixed-size panel offers minimise or maximise (functions $hints)"
        return 1
    fi
    xdotool windowminimize "$panel"
    sleep 1
    for w in "$panel" "$main"; do
        xwininfo -id "$w" | grep -q IsViewable || { echo "FAIL($size): minimising the panel hid the program"; return 1; }
    done
    xdotool windowactivate --sync "$panel" 2>/dev/null
    xdotool key Escape
    sleep 0.5

    xdotool key --clearmodifiers alt+f
    sleep 0.3
    xdotool key p
    editor=$(xdotool search --sync --onlyvisible --name '^Programm$' | head -1)
    [ -n "$editor" ] || { echo "FAIL($size): the editor did not open with Alt+F, P"; return 1; }
    sleep 0.5

    # The editor's frame, window manager's decoration included.
    local x y w h left right top bottom
    eval "$(xwininfo -id "$editor" | awk '
        /Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}
        /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
    read -r left right top bottom < <(xprop -id "$editor" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    local fx=$((x - left)) fy=$((y - top)) fr=$((x + w + right)) fb=$((y + h + bottom))
    local sw=${size%x*} sh=${size#*x}
    echo "screen $size: editor frame $fx,$fy .. $fr,$fb"
    if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ] || [ "$fr" -gt "$sw" ] || [ "$fb" -gt "$sh" ]; then
        echo "FAIL($size): the editor lies outside the screen"
        return 1
    fi

    # Alt+D in the editor: the "Datei" menu drops down from the main
    # window's menu bar, whose lower edge it starts at.
    xdotool key --clearmodifiers alt+d
    sleep 0.5
    # Menus are the program's windows that stand directly on the root
    # window (the window manager frames all others).
    local menu="" my candidate
    for candidate in $(xwininfo -root -children | awk '/"tovk"/ {print $1}'); do
        if xwininfo -id "$candidate" | grep -q 'IsViewable'; then
            menu=$candidate
            break
        fi
    done
    [ -n "$menu" ] || { echo "FAIL($size): Alt+D opened no menu"; return 1; }
    my=$(xwininfo -id "$menu" | awk '/Absolute upper-left Y/ {print $4}')
    echo "screen $size: menu at y=$my"
    if [ "$fy" -lt "$my" ]; then
        echo "FAIL($size): the editor covers the menu bar (frame top $fy, bar bottom $my)"
        return 1
    fi
    [ -n "$shots" ] && import -window root "$shots/tovk-editor-datei-menu-$size.png"
    xdotool key Escape
    return 0
}

if [ "${1:-}" = --inside ]; then
    shift
    tovk=$1 shots=$2 size=$3
    inside "$size"
    exit $?
fi

status=0
for size in 1024x768 800x600; do
    xvfb-run -a -s "-screen 0 ${size}x24" "$0" --inside "$tovk" "$shots" "$size" || status=1
done
exit $status
