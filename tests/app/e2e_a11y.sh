#!/usr/bin/env bash
# End-to-end check of what a screen reader gets from the application:
#
#   tests/app/e2e_a11y.sh NIMBRA HELPER OUTDIR
#
# Starts a private X server (Xvfb) with openbox, a private session bus and on it the accessibility bus, switched
# on as a desktop does when its screen reader is (org.a11y.Status IsEnabled and ScreenReaderEnabled, set before
# NIMBRA starts: Qt reads them only once), and Orca with its speech written to OUTDIR/orca.debug. Then NIMBRA
# starts with no tray host on a saved snapshot, provider addresses on a closed port. e2e_a11y.py reads the
# tree over AT-SPI, the way Orca reads it, and checks:
#   - the dashboard: every focusable object named, no icon's symbol name read as a word, the metric cells and
#     hourly cards one object each, the ten-day rows described and expandable, one trend chip chosen, the
#     current conditions read as the window opens (by Orca too);
#   - Tab through the dashboard: every stop named, in reading order, reaching each section;
#   - the settings window (Ctrl+,): the unit selectors named with their value; Escape closes it;
#   - once a tray host (trayer) appears, the popover opened from its icon is listed on the bus.
# Every check runs, and each failure names the object (role, name, path). Orca's speech is kept in
# OUTDIR/orca-speech.log. Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

NIMBRA=${1:?nimbra binary}
HELPER=${2:?nimbra-e2e-helper binary}
OUTDIR=${3:?output folder}
# pyatspi is Debian's, for Debian's python3, whichever python3 comes first on PATH.
PYTHON=/usr/bin/python3
READER=$(dirname "${BASH_SOURCE[0]}")/e2e_a11y.py
ATSPI_LAUNCHER=/usr/libexec/at-spi-bus-launcher

# shellcheck source=SCRIPTDIR/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tools "this check needs Xvfb, openbox, trayer, xdotool, wmctrl, ImageMagick, dbus, busctl, orca, script" \
    Xvfb openbox trayer xdotool wmctrl import dbus-daemon busctl orca script "$PYTHON" "$ATSPI_LAUNCHER"
if ! "$PYTHON" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP: python3-pyatspi is not installed (this check reads the tree with it)"
    exit 77
fi

e2e_begin nimbra-e2e-a11y
FAIL_SCREENSHOT=failure
FAILED=()

# Runs the reader's command; a failure is counted, and the next check still runs.
read_tree() {
    "$PYTHON" "$READER" "$@" 2>&1 | tee -a "$OUTDIR/reader.log"
    ((PIPESTATUS[0] == 0)) || FAILED+=("$1")
}

start_session() {
    start_xvfb
    start_bus
    use_private_xdg
    use_xcb
    # The accessibility bus keeps its switch in GSettings, Orca its settings: in memory, as no dconf runs on the
    # private bus (the switch would not stay on), and nothing of the user's is read or written.
    export GSETTINGS_BACKEND=memory
    openbox >"$WORK/wm.log" 2>&1 &
    PIDS+=($!)
    wait_for 100 wmctrl -m || fail "openbox did not start"

    "$ATSPI_LAUNCHER" --launch-immediately >"$OUTDIR/at-spi.log" 2>&1 &
    PIDS+=($!)
    wait_for 100 bus_name_owned org.a11y.Bus || fail "the accessibility bus did not start"
    local property
    for property in IsEnabled ScreenReaderEnabled; do
        busctl --user set-property org.a11y.Bus /org/a11y/bus org.a11y.Status "$property" b true ||
            fail "cannot set org.a11y.Status $property"
        busctl --user get-property org.a11y.Bus /org/a11y/bus org.a11y.Status "$property" | grep -q true ||
            fail "org.a11y.Status $property did not stay on"
    done

    # Orca speaks to no one (it may not start speech-dispatcher) and writes what it would say into its debug
    # file. It writes that file line by line only to a terminal, so it gets script's. It will not start while
    # any process of the user is named orca, another session's too (pgrep -u UID -x orca): it asks a pgrep of
    # the check's own, which finds none, and runs under python3's name so that other sessions' Orcas start too.
    mkdir -p "$WORK/bin"
    printf '#!/bin/sh\nexit 1\n' >"$WORK/bin/pgrep"
    chmod +x "$WORK/bin/pgrep"
    rm -f "$OUTDIR/orca.debug"
    PATH=$WORK/bin:$PATH SPEECHD_CMD=/bin/false script -qfec "$PYTHON $(command -v orca) --debug-file /dev/tty" \
        "$OUTDIR/orca.debug" </dev/null >/dev/null 2>&1 &
    PIDS+=($!)
    wait_for 150 grep -q "SPEECH OUTPUT" "$OUTDIR/orca.debug" || fail "Orca did not start"

    export NIMBRA_PROVIDER_BASE_URL=http://127.0.0.1:9
}

start_app() {
    "$HELPER" snapshot >/dev/null || fail "cannot write the snapshot"
    ORCA_MARK=$(wc -l <"$OUTDIR/orca.debug")
    "$NIMBRA" >"$OUTDIR/nimbra.log" 2>&1 &
    PIDS+=($!)
}

# What Orca said, one line each, after the first $1 lines of its debug file; its echo of the keys pressed (which
# ends in a space) is left out.
orca_speech() {
    tail -n "+$((${1:-0} + 1))" "$OUTDIR/orca.debug" | tr -d '\r' |
        sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' *{'established.*$/\1/p" | grep -v ' $'
}

indent() { sed 's/^/  /'; }

step_dashboard() {
    wait_for 300 dashboard_window || fail "no dashboard window opened"
    DASHBOARD=$(dashboard_window)
    sleep 2
    shot dashboard
    ORCA_OPENING=$(orca_speech "$ORCA_MARK")
    echo "Orca at the dashboard's opening:"
    indent <<<"$ORCA_OPENING"
    if ! grep -q Bergen <<<"$ORCA_OPENING" || ! grep -q '[0-9]°' <<<"$ORCA_OPENING"; then
        echo "FAIL: Orca did not read the current conditions (Bergen, its temperature) as the dashboard opened"
        FAILED+=(orca-opening)
    fi
    read_tree dashboard Bergen
}

step_keyboard() {
    xdotool windowactivate --sync "$DASHBOARD" 2>/dev/null
    ORCA_MARK=$(wc -l <"$OUTDIR/orca.debug")
    read_tree keyboard
    echo "Orca while tabbing:"
    orca_speech "$ORCA_MARK" | indent
}

step_settings() {
    xdotool windowactivate --sync "$DASHBOARD" 2>/dev/null
    local before settings
    before=$(xdotool getactivewindow)
    ORCA_MARK=$(wc -l <"$OUTDIR/orca.debug")
    xdotool key --clearmodifiers ctrl+comma
    wait_for 100 bash -c "[[ \$(xdotool getactivewindow) != $before ]]" || fail "Ctrl+, opened no settings window"
    settings=$(xdotool getactivewindow)
    sleep 1.5
    shot settings
    echo "Orca as the settings opened:"
    orca_speech "$ORCA_MARK" | indent
    read_tree settings
    xdotool key Escape
    if ! wait_for 30 bash -c "! xdotool search --onlyvisible --classname '^nimbra$' | grep -qx $settings"; then
        echo "FAIL: Escape did not close the settings window"
        FAILED+=(escape)
        wmctrl -ic "$settings"
    fi
}

step_popover() {
    trayer --edge top --align right --widthtype request --height 26 --SetDockType true --SetPartialStrut true \
        --transparent false --tint 0x303030 >"$WORK/trayer.log" 2>&1 &
    PIDS+=($!)
    wait_for 100 tray_icon_window || fail "no tray icon appeared once trayer started"
    local ix iy iw ih
    sleep 1
    read -r ix iy iw ih <<<"$(window_geometry "$(tray_icon_window)")"
    # The dashboard window turns into the popover: a click on the icon closes it, the next opens it.
    xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 1
    sleep 0.8
    dashboard_window >/dev/null || xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 1
    wait_for 50 dashboard_window || fail "a click on the tray icon opened no dashboard"
    sleep 1
    shot popover
    read_tree windows
}

start_session
start_app
for step in dashboard keyboard settings popover; do
    echo "== $step"
    "step_$step"
done
orca_speech >"$OUTDIR/orca-speech.log"
if ((${#FAILED[@]})); then
    fail "${FAILED[*]} (the reader's output is in $OUTDIR/reader.log, Orca's speech in $OUTDIR/orca-speech.log)"
fi
echo "PASS: screenshots, the reader's output and Orca's speech in $OUTDIR"
