#!/bin/bash
# tovk on a real X display: `tovk AMPEL.TVK` opens the program in the
# editor; a change, then SIGTERM, leaves the change in AMPEL-GERETTET.TVK
# beside it (the file itself untouched), noted in the settings; the next
# start names the copy and opens it on Enter. Skipped (exit 77) when Xvfb,
# xdotool or openbox is missing.
#
# Usage: desktop_rescue_test.sh TOVK
set -u
tovk=$1

for tool in xvfb-run Xvfb xdotool openbox; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian packages xvfb, xdotool, openbox)"
        exit 77
    fi
done

fail() {
    echo "FAIL: $*"
    exit 1
}

# Waits up to 20 s for a visible window whose name matches; prints its id.
window() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

inside() {
    work=$(mktemp -d)
    trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
    openbox >"$work/openbox.log" 2>&1 &
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    printf '[Tovik]\r\nDatei=AMPEL.TVK\r\nName=Ampel\r\nDatum= 2.1.2027\r\nKlasse=\r\nInfo=\r\nDelay=500\r\nVersion=1.10\r\nAutor=\r\nLine=10\r\nPROGRAMM\r\n Signalton\r\nENDE.\r\n' >"$work/AMPEL.TVK"
    cp "$work/AMPEL.TVK" "$work/original"
    cd "$work" || exit 1

    "$tovk" --simulate --settings "$work/TOVKUB.INI" "$work/AMPEL.TVK" 2>"$work/tovk.err" &
    local pid=$! editor
    window "^Tovik - AMPEL.TVK$" >/dev/null || fail "AMPEL.TVK was not opened in the editor: $(for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname $w; done; cat "$work/tovk.err")"
    editor=$(window '^Programm$') || fail "no editor"
    xdotool windowactivate --sync "$editor" 2>/dev/null
    sleep 0.3
    # The line " Signalton" deleted: the program is changed, not saved.
    xdotool key Down Delete
    for _ in $(seq 50); do
        grep -q . /proc/$pid/status 2>/dev/null || break
        sleep 0.05
    done
    kill -TERM $pid
    wait $pid
    local rc=$?
    [ $rc -eq 0 ] || fail "tovk ended with $rc after SIGTERM: $(cat "$work/tovk.err")"
    [ -f "$work/AMPEL-GERETTET.TVK" ] || fail "no rescue copy: $(ls "$work"; cat "$work/tovk.err")"
    grep -q Signalton "$work/AMPEL-GERETTET.TVK" && fail "the rescue copy does not hold the change"
    cmp -s "$work/AMPEL.TVK" "$work/original" || fail "AMPEL.TVK itself was changed"
    grep -q "Gerettet=$work/AMPEL-GERETTET.TVK" "$work/TOVKUB.INI" || fail "the copy is not noted: $(cat "$work/TOVKUB.INI")"
    grep -q "gerettet als $work/AMPEL-GERETTET.TVK" "$work/tovk.err" || fail "no word on standard error"

    # The next start names the copy; Enter (Ja) opens it.
    "$tovk" --simulate --settings "$work/TOVKUB.INI" &
    pid=$!
    local box=""
    for _ in $(seq 200); do
        [ "$(xdotool search --onlyvisible --name '^Tovik$' 2>/dev/null | wc -l)" -ge 2 ] && { box=yes; break; }
        sleep 0.1
    done
    [ -n "$box" ] || fail "the next start does not name the rescue copy"
    sleep 0.3
    xdotool key Return
    window '^Tovik - AMPEL-GERETTET.TVK$' >/dev/null || fail "the rescue copy was not opened"
    kill -TERM $pid
    wait $pid
    grep -q "Gerettet=[^[:space:]]" "$work/TOVKUB.INI" && fail "the note was not cleared: $(cat "$work/TOVKUB.INI")"
    echo "ok"
}

if [ "${1:-}" = --inside ]; then
    tovk=$(realpath "$2")
    inside
    exit $?
fi
xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$tovk"
