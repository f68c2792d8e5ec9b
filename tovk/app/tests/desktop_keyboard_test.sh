#!/bin/bash
# tovk on a real X display with a window manager, driven by the keyboard
# only: a fixed-size instrument offers no maximise function and comes back
# when the window manager minimises it anyway; the program editor opens from
# the main menu (Alt+F, P), lies inside the screen and below the main
# window's menu bar, and its "Datei" menu opens with Alt+D while the editor
# has the keys; the run dialog with its result window lies inside the
# screen. Runs at 1024 x 768 and at 800 x 600. At 1024 x 768 it also
# checks that the keys go on working in the window a dialog returns to: the
# condition chooser after a condition dialog was cancelled with Escape, a
# recorder after its Export dialog, and the editor's lists after "Öffnen"
# and "Speichern". Skipped (exit 77) when Xvfb, xdotool or openbox is missing.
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

# Awaits a visible window whose title matches; prints its id.
await_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# Awaits the end of window $1 (unmapped or destroyed).
await_gone() {
    for _ in $(seq 100); do
        xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
        sleep 0.05
    done
    return 1
}

# Awaits window $1 being the active one, as the window manager says.
await_active() {
    for _ in $(seq 100); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# Awaits an open menu and prints its id: menus are the program's windows
# that stand directly on the root window (the window manager frames all
# others).
await_menu() {
    local candidate
    for _ in $(seq 100); do
        for candidate in $(xwininfo -root -children | awk '/"tovk"/ {print $1}'); do
            xwininfo -id "$candidate" | grep -q 'IsViewable' && { echo "$candidate"; return 0; }
        done
        sleep 0.05
    done
    return 1
}

# Opens a menu with Alt and letter $1 and awaits it.
open_menu() {
    xdotool key --clearmodifiers "alt+$1"
    await_menu >/dev/null
}

# Awaits property $1 of the root window reading $2.
await_root_property() {
    for _ in $(seq 100); do
        [ "$(xprop -root "$1" | sed 's/.*= //')" = "$2" ] && return 0
        sleep 0.05
    done
    return 1
}

# Awaits the window manager having handled every request sent to it so far:
# it handles them in turn, so once it has carried out one more whose effect
# shows (one desktop more, and back), the earlier ones are done.
await_window_manager() {
    local desktops
    desktops=$(xdotool get_num_desktops)
    xdotool set_num_desktops $((desktops + 1))
    await_root_property _NET_NUMBER_OF_DESKTOPS $((desktops + 1)) || return 1
    xdotool set_num_desktops "$desktops"
    await_root_property _NET_NUMBER_OF_DESKTOPS "$desktops"
}

# Awaits every window of $@ being viewable.
await_viewable() {
    local w shown
    for _ in $(seq 100); do
        shown=1
        for w in "$@"; do
            xwininfo -id "$w" 2>/dev/null | grep -q IsViewable || shown=0
        done
        [ "$shown" = 1 ] && return 0
        sleep 0.05
    done
    return 1
}

# Awaits window $1 keeping its place for half a second: the window
# manager's last placement.
await_settled() {
    local last="" now same=0
    for _ in $(seq 50); do
        now=$(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left/ {printf "%s,", $4}')
        if [ "$now" = "$last" ]; then
            same=$((same + 1))
            [ "$same" -ge 5 ] && return 0
        else
            same=0
            last=$now
        fi
        sleep 0.1
    done
    return 1
}

# Window $1's frame, the window manager's decoration included, lies inside
# the screen of size $2 ($3 names the window).
frame_inside() {
    local x y w h left right top bottom
    eval "$(xwininfo -id "$1" | awk '
        /Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}
        /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    local fx=$((x - left)) fy=$((y - top)) fr=$((x + w + right)) fb=$((y + h + bottom))
    local sw=${2%x*} sh=${2#*x}
    echo "screen $2: $3 frame $fx,$fy .. $fr,$fb"
    if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ] || [ "$fr" -gt "$sw" ] || [ "$fb" -gt "$sh" ]; then
        echo "FAIL($2): the $3 lies outside the screen"
        return 1
    fi
}

# The run dialog with its result window, for a program with "Schreibe"
# built by keys, lies inside the screen, title bar included.
run_dialog_inside() {
    local size=$1 write run
    xdotool key Tab Home Down Down Down Down Down Down Down Down Return
    write=$(await_window '^Schreibe') || { echo "FAIL($size): no write dialog"; return 1; }
    await_active "$write"
    xdotool key Return
    await_gone "$write"
    open_menu p || { echo "FAIL($size): Alt+P opened no menu"; return 1; }
    xdotool key r
    run=$(await_window '^Programm-Ausf') || { echo "FAIL($size): the run dialog did not open"; return 1; }
    await_active "$run"
    await_settled "$run"
    frame_inside "$run" "$size" "run dialog" || return 1
    [ -n "$shots" ] && import -window root "$shots/tovk-run-dialog-$size.png"
    xdotool key Escape
    await_gone "$run"
}

# The keys reach the window a dialog closed back to, without a click.
keys_after_dialogs() {
    local size=$1 editor=$2 chooser cond dialog recorder export selector
    # The command list (Tab from the listing), its last command "Wenn ...":
    # Enter opens the condition chooser.
    xdotool key Tab End Return
    chooser=$(await_window '^Wenn \.\.\. Dann') || { echo "FAIL($size): Enter opened no condition chooser"; return 1; }
    await_active "$chooser" || { echo "FAIL($size): the condition chooser is not active"; return 1; }
    # "Zahl ..." and back with Escape; then Down and Enter open "A-Eingang ...".
    xdotool key Down Return
    cond=$(await_window '^Zahl \.\.\.$') || { echo "FAIL($size): no condition dialog"; return 1; }
    await_active "$cond"
    xdotool key Escape
    await_gone "$cond"
    await_active "$chooser" || { echo "FAIL($size): the chooser did not become active again"; return 1; }
    xdotool key Down Return
    dialog=$(await_window '^A-Eingang \.\.\.$') ||
        { echo "FAIL($size): after Escape in a condition dialog the chooser takes no keys"; return 1; }
    await_active "$dialog"
    xdotool key Escape
    await_gone "$dialog"
    await_active "$chooser"
    xdotool key Escape
    await_gone "$chooser" || { echo "FAIL($size): Escape does not close the chooser"; return 1; }
    await_active "$editor"

    # "Öffnen" and "Speichern" (by their letters; "s" also stands for
    # "Schließen", so Enter takes the first) from the command list,
    # which has the keys after Enter, each cancelled: Home, Down and Enter
    # in the list then open the second command's dialog.
    local letter
    for letter in odiaeresis "s Return"; do
        open_menu d || { echo "FAIL($size): Alt+D opened no menu"; return 1; }
        xdotool key $letter
        selector=$(await_window '^DATEIAUSWAHL$') || { echo "FAIL($size): Alt+D, $letter opened no file selection"; return 1; }
        await_active "$selector"
        xdotool key Escape
        await_gone "$selector"
        await_active "$editor" || { echo "FAIL($size): the editor did not become active again"; return 1; }
        xdotool key Home Down Return
        dialog=$(await_window '^Ausg.*nge = ') ||
            { echo "FAIL($size): after the file selection (Alt+D, $letter) the arrow keys do nothing"; return 1; }
        await_active "$dialog"
        xdotool key Escape
        await_gone "$dialog"
        await_active "$editor"
    done
    xdotool key Escape
    await_gone "$editor" || { echo "FAIL($size): Escape does not hide the editor"; return 1; }

    # The time recorder's Export dialog, closed with Escape: Escape then
    # closes the recorder.
    open_menu f || { echo "FAIL($size): Alt+F opened no menu"; return 1; }
    xdotool key z
    recorder=$(await_window '^Zeit-Schreiber$') || { echo "FAIL($size): the time recorder did not open"; return 1; }
    await_active "$recorder"
    xdotool key --clearmodifiers alt+x
    export=$(await_window '^Export$') || { echo "FAIL($size): Alt+X opened no Export dialog"; return 1; }
    await_active "$export"
    xdotool key Escape
    await_gone "$export"
    await_active "$recorder" || { echo "FAIL($size): the recorder did not become active again"; return 1; }
    xdotool key Escape
    await_gone "$recorder" || { echo "FAIL($size): after its Export dialog the recorder takes no keys"; return 1; }
    return 0
}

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
    await_active "$main" || { echo "FAIL($size): the main window is not active"; return 1; }

    # "Eingänge - Ausgänge": fixed size, modal.
    local panel hints
    open_menu f || { echo "FAIL($size): Alt+F opened no menu"; return 1; }
    xdotool key e
    panel=$(xdotool search --sync --onlyvisible --name '^Eingänge - Ausgänge$' | head -1)
    [ -n "$panel" ] || { echo "FAIL($size): the inputs/outputs panel did not open"; return 1; }
    # Motif functions (second field): 8 minimise, 16 maximise.
    hints=$(xprop -id "$panel" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f2)
    if (( hints & 24 )); then
        echo "FAIL($size): the fixed-size panel offers minimise or maximise (functions $hints)"
        return 1
    fi
    # The window manager may carry the minimising out or refuse it; once it
    # has handled it, the panel and the main window are shown (again).
    xdotool windowminimize "$panel"
    await_window_manager || { echo "FAIL($size): the window manager does not answer"; return 1; }
    await_viewable "$panel" "$main" || { echo "FAIL($size): minimising the panel hid the program"; return 1; }
    xdotool windowactivate --sync "$panel" 2>/dev/null
    await_active "$panel"
    xdotool key Escape
    await_gone "$panel" || { echo "FAIL($size): Escape does not close the panel"; return 1; }
    await_active "$main"

    open_menu f || { echo "FAIL($size): Alt+F opened no menu"; return 1; }
    xdotool key p
    editor=$(xdotool search --sync --onlyvisible --name '^Programm$' | head -1)
    [ -n "$editor" ] || { echo "FAIL($size): the editor did not open with Alt+F, P"; return 1; }
    await_active "$editor"
    await_settled "$editor"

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
    local menu my
    xdotool key --clearmodifiers alt+d
    menu=$(await_menu) || { echo "FAIL($size): Alt+D opened no menu"; return 1; }
    await_settled "$menu"
    my=$(xwininfo -id "$menu" | awk '/Absolute upper-left Y/ {print $4}')
    echo "screen $size: menu at y=$my"
    if [ "$fy" -lt "$my" ]; then
        echo "FAIL($size): the editor covers the menu bar (frame top $fy, bar bottom $my)"
        return 1
    fi
    [ -n "$shots" ] && import -window root "$shots/tovk-editor-datei-menu-$size.png"
    xdotool key Escape
    await_gone "$menu"
    run_dialog_inside "$size" || return 1
    if [ "$size" = 1024x768 ]; then
        keys_after_dialogs "$size" "$editor" || return 1
    fi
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
