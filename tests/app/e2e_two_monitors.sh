#!/usr/bin/env bash
# End-to-end check of the dashboard on the second of two monitors, for CTest and for a person:
#
#   tests/app/e2e_two_monitors.sh NIMBRA HELPER OUTDIR
#
# One X screen of 3840x1080 split into two monitors (RandR's LEFT and RIGHT), openbox, and xfce4-panel half the
# screen wide on the right monitor, at its top and then at its bottom. With more than one monitor Qt leaves
# the panels out of a screen's available geometry. NIMBRA starts twice: as it is, and with the right monitor
# scaled by 1.5 (QT_SCREEN_SCALE_FACTORS, as Plasma sets it on X11). Each time a click on the item must open
# the dashboard on the right monitor hung flush from the panel (at 1.5 within the one pixel that scale cannot
# place), and drawn whole: its bottom-right corner is not black. Screenshots stay in OUTDIR.
#
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

NIMBRA=${1:?nimbra binary}
HELPER=${2:?nimbra-e2e-helper binary}
OUTDIR=${3:?output folder}

# shellcheck source=SCRIPTDIR/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tools "the check needs xfce4-panel, openbox, Xvfb, xrandr, xdotool, xprop, ImageMagick, dbus" \
    xfce4-panel xfconf-query openbox Xvfb xrandr xdotool xprop import convert dbus-daemon dbus-send
XFCONF_SERVICE=/usr/share/dbus-1/services/org.xfce.Xfconf.service
[[ -f $XFCONF_SERVICE ]] || { echo "SKIP: xfconf's D-Bus service is not installed (the panel's settings)"; exit 77; }
e2e_begin nimbra-e2e-monitors

# The right monitor's panel: one systray, half the screen long, in the top-right (p=2) or bottom-right (p=4)
# corner.
panel_position() { [[ $1 == top ]] && echo "p=2;x=0;y=0" || echo "p=4;x=0;y=0"; }

write_panel_config() {
    local dir=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$dir"
    cat >"$dir/xfce4-panel.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="$(panel_position top)"/>
      <property name="length" type="uint" value="50"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
}

# The window manager's work area as "X Y W H" (one rectangle for the whole X screen).
work_area() { xprop -root _NET_WORKAREA | sed -n 's/^.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*$/\1 \2 \3 \4/p'; }

panel_at() {
    local y h
    read -r _ y _ h <<<"$(work_area)"
    [[ -n $h ]] || return 1
    if [[ $1 == top ]]; then ((y > 0)); else ((y == 0 && h < 1080)); fi
}

start_nimbra() {
    if [[ $1 == 1 ]]; then unset QT_SCREEN_SCALE_FACTORS; else export QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=$1"; fi
    "$NIMBRA" >>"$OUTDIR/nimbra.log" 2>&1 &
    NIMBRA_PID=$!
    PIDS+=("$NIMBRA_PID")
    wait_for 300 nimbra_registered || fail "at scale $1 the item did not register with the panel"
}

# Opens the dashboard from the item with the panel at $1 (top or bottom) and the right monitor at scale $2.
check_dashboard() {
    local edge=$1 scale=$2 region cx cy px py pw ph ay ah gap drawn
    xfconf-query -c xfce4-panel -p /panels/panel-1/position -s "$(panel_position "$edge")"
    wait_for 50 panel_at "$edge" || fail "the panel did not move to the $edge"
    if [[ $edge == top ]]; then region="1920 0 1920 40"; else region="1920 1040 1920 40"; fi
    # shellcheck disable=SC2086 # the region is four numbers
    find_icon $region || { shot "no-icon-$edge-$scale"; fail "the panel at the $edge shows no item with the sun"; }
    read -r cx cy <<<"$ICON"
    sleep 0.5
    xdotool mousemove "$cx" "$cy" click 1
    wait_for 50 dashboard_window || { shot "no-dashboard-$edge-$scale"; fail "a click on the item opened no dashboard"; }
    sleep 0.7
    shot "$edge-$scale"
    read -r px py pw ph <<<"$(window_geometry "$(dashboard_window)")"
    read -r _ ay _ ah <<<"$(work_area)"
    if [[ $edge == top ]]; then gap=$((py - ay)); else gap=$((ay + ah - py - ph)); fi
    echo "scale $scale, panel at the $edge: clicked at $cx,$cy; dashboard ${pw}x$ph at $px,$py, $gap px off the panel"
    ((px >= 1920 && px + pw <= 3840)) || fail "the dashboard is not on the right monitor"
    ((gap >= 0)) || fail "the dashboard covers the panel by $((-gap)) px"
    if [[ $scale == 1 ]]; then ((gap == 0)); else ((gap <= 1)); fi ||
        fail "the dashboard hangs $gap px off the panel"
    # What a popup sized for another scale leaves undrawn stays black.
    drawn=$(convert "$OUTDIR/$edge-$scale.png" -crop "40x40+$((px + pw - 60))+$((py + ph - 60))" +repage \
        -fill white +opaque black -format '%[fx:mean]' info:)
    echo "drawn share of the bottom-right corner: $drawn"
    awk -v d="$drawn" 'BEGIN { exit !(d > 0.5) }' || fail "the dashboard's bottom-right corner is not drawn"
    xdotool key Escape
    wait_for 30 no_dashboard || fail "Escape did not close the dashboard"
}

use_private_xdg
# Without -noreset the server forgets the monitors when xrandr, its only client, leaves.
start_xvfb 3840x1080 -noreset
if ! xrandr --setmonitor LEFT 1920/508x1080/286+0+0 none >/dev/null ||
    ! xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none >/dev/null; then
    fail "cannot split the screen"
fi
mkdir -p "$WORK/services"
cp "$XFCONF_SERVICE" "$WORK/services/"
start_bus "$WORK/services"
use_xcb
export NIMBRA_PROVIDER_BASE_URL=http://127.0.0.1:9 NO_AT_BRIDGE=1
FAIL_SCREENSHOT=failed
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
write_panel_config
xfce4-panel >"$OUTDIR/panel.log" 2>&1 &
PIDS+=($!)
wait_for 100 panel_at top || fail "the panel reserved no room at the top"
"$HELPER" snapshot >"$WORK/snapshot.path" || fail "cannot write the snapshot"

for scale in 1 1.5; do
    start_nimbra "$scale"
    # The first opening at 1.5 is the one whose pixels were sized before its screen was known.
    check_dashboard top "$scale"
    check_dashboard bottom "$scale"
    kill -TERM "$NIMBRA_PID"
    wait "$NIMBRA_PID" 2>/dev/null
done
echo "PASS: screenshots in $OUTDIR"
