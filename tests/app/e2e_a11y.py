#!/usr/bin/python3
"""The accessibility check's reader: walks nimbra's tree on the accessibility bus as a screen reader sees it.

    e2e_a11y.py dashboard PLACE   the dashboard's names, rows, cards, chips and what is read at its opening
    e2e_a11y.py keyboard          Tab through the focused window: every stop named, in reading order
    e2e_a11y.py settings          the settings window's names and its unit selectors
    e2e_a11y.py windows           lists nimbra's showing windows; fails without one that holds the forecast

Each failure is printed as "FAIL: rule: role 'name' at path". Exit status: 0 passed, 1 failed.
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# An icon's symbol name shown as text: "drop.fill", "chevron.down", "cloud.sun.rain".
SYMBOL = re.compile(r"^[a-z][a-z0-9]*(\.[a-z0-9]+)+$|\.fill\b|\bchevron\.|\bdrop\.")
# A bare one, "wind", names a picture; words a person reads are capitalised or carry a number.
BARE_SYMBOL = re.compile(r"^[a-z]+$")
PICTURES = {pyatspi.ROLE_FILLER, pyatspi.ROLE_IMAGE, pyatspi.ROLE_ICON, pyatspi.ROLE_PANEL}
TEMPERATURE = re.compile(r"-?\d+°")
HOUR = re.compile(r"\b\d{1,2}(:\d\d)?\s?[AaPp]\.?[Mm]\b|\b\d{1,2}:\d\d\b")
CONDITION = re.compile(r"clear|cloud|overcast|rain|drizzle|snow|sleet|hail|fog|mist|haze|thunder|storm|shower|sun",
                       re.I)
BUTTONS = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON,
           pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM}
CHOSEN = (pyatspi.STATE_CHECKED, pyatspi.STATE_SELECTED, pyatspi.STATE_PRESSED)

failures = []


def fail(rule, what=""):
    failures.append(f"{rule}: {what}" if what else rule)


def finish(passed_note):
    seen = {}
    for line in failures:
        rule = line.split(":", 1)[0]
        seen[rule] = seen.get(rule, 0) + 1
        if seen[rule] <= 6:
            print("FAIL: " + line)
    for rule, count in seen.items():
        if count > 6:
            print(f"FAIL: {rule}: and {count - 6} more")
    if not failures:
        print("ok: " + passed_note)
    sys.exit(1 if failures else 0)


def nimbra(timeout=15.0):
    """The application named nimbra on the accessibility bus."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and (app.name or "").lower() == "nimbra":
                return app
        time.sleep(0.2)
    print("FAIL: no application named nimbra on the accessibility bus")
    sys.exit(1)


def states(obj):
    try:
        return obj.getState()
    except Exception:
        return None


def has(obj, state):
    s = states(obj)
    return s is not None and s.contains(state)


def text_of(obj):
    try:
        return obj.queryText().getText(0, -1)
    except Exception:
        return ""


class Node:
    """An object with the path it was reached by, for naming it in failures."""

    def __init__(self, obj, path):
        self.obj, self.path = obj, path
        self.role = obj.getRoleName()
        self.name = obj.name or ""
        self.description = obj.description or ""

    def __str__(self):
        return f"{self.role} '{self.name}' at {self.path}"

    def showing(self):
        return has(self.obj, pyatspi.STATE_SHOWING)

    def extents(self):
        e = self.obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height


def step(obj, index):
    label = f"{obj.getRoleName()}[{index}]"
    return label + (f" '{obj.name}'" if obj.name else "")


def walk(obj, path=None):
    path = path or step(obj, obj.getIndexInParent())
    nodes = [Node(obj, path)]
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            nodes += walk(child, f"{path}/{step(child, i)}")
    return nodes


def path_of(obj):
    parts = []
    while obj is not None and obj.getRole() != pyatspi.ROLE_APPLICATION:
        parts.append(step(obj, obj.getIndexInParent()))
        obj = obj.parent
    return "/".join(reversed(parts))


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None and has(app.getChildAtIndex(i), pyatspi.STATE_SHOWING)]


def window_holding(app, pattern):
    """The showing window with an object whose name matches pattern, and its nodes."""
    for window in windows(app):
        nodes = walk(window)
        if any(re.search(pattern, n.name) for n in nodes):
            return window, nodes
    return None, []


def check_names(nodes):
    """What every window must keep: focus stops with a name, and no symbol names read out as words."""
    for n in nodes:
        if has(n.obj, pyatspi.STATE_FOCUSABLE) and n.showing() and not n.name.strip():
            fail("focusable object without a name", str(n))
        if BARE_SYMBOL.match(n.name) and n.obj.getRole() in PICTURES:
            fail("symbol name read as text", f"'{n.name}' on {n}")
            continue
        for said in (n.name, text_of(n.obj), n.description):
            if SYMBOL.search(said.strip()):
                fail("symbol name read as text", f"'{said}' on {n}")
                break


def check_dashboard(app, place):
    window, nodes = window_holding(app, r"^Forecast for ")
    if window is None:
        window, nodes = window_holding(app, re.escape(place))
    if window is None:
        fail("no showing window of nimbra holds the dashboard")
        return
    check_names(nodes)
    named = [n for n in nodes if n.showing()]

    # What a screen reader says as the dashboard opens: the window's description or the focused object.
    focused = next((n for n in nodes if has(n.obj, pyatspi.STATE_FOCUSED)), None)
    opening = " ".join([window.description or ""] + ([focused.name, focused.description] if focused else []))
    if not (place in opening and TEMPERATURE.search(opening) and CONDITION.search(opening)
            and re.search(r"feels", opening, re.I)):
        fail("the opening does not read the current conditions (place, temperature, condition, feels-like)",
             f"window description '{window.description}', focused {focused or 'nothing'}")

    # The hero's cells, each one object "Title value" as the widgets' cells read.
    for title, value in (("Rain", r"\d+%"), ("Wind", r"\d+ \S+"), ("Humidity", r"\d+%")):
        if not any(re.fullmatch(f"{title} {value}", n.name) for n in named):
            parts = [str(n) for n in named if n.name.lower() == title.lower()]
            fail("metric cell not one object named '<Title> <value>'",
                 f"{title}: none named like '{title} {value}'; apart: {', '.join(parts) or 'no title'}")

    days = [n for n in named if n.name.startswith("Forecast for ")]
    if len(days) < 7:
        fail("ten-day rows", f"{len(days)} objects named 'Forecast for <Weekday>'")
    for n in days:
        if not n.description.strip():
            fail("ten-day row without a description", str(n))
        if not has(n.obj, pyatspi.STATE_EXPANDABLE):
            fail("ten-day row not expandable", str(n))
    if days:
        check_expands(days[0])

    cards = [n for n in named if HOUR.search(n.name) and TEMPERATURE.search(n.name) and CONDITION.search(n.name)]
    if len(cards) < 6:
        apart = [str(n) for n in named if HOUR.fullmatch(n.name.strip())][:3]
        fail("hourly cards not one object each with hour, temperature and condition",
             f"{len(cards)} found; hours read alone: {', '.join(apart) or 'none'}")

    chart, chip, group = trend_chips(named)
    if chart is None:
        fail("no chart named '12-hour <metric> trend'")
    elif chip is None:
        fail("no trend chip named as the chart's metric", str(chart))
    else:
        chosen = [c for c in group if any(has(c, s) for s in CHOSEN)]
        if len(chosen) != 1:
            fail("trend chips: not exactly one checked or selected", f"{len(chosen)} of {len(group)} beside {chip}")


def trend_chips(nodes):
    """The chart named "12-hour <metric> trend", the chip named for its metric and the buttons beside that chip."""
    chart = next((n for n in nodes if re.fullmatch(r"12-hour (.+) trend", n.name, re.I)), None)
    if chart is None:
        return None, None, []
    metric = re.fullmatch(r"12-hour (.+) trend", chart.name, re.I).group(1).lower()
    # "temp" names the chip "Temp", "rain" the chip "Rain %".
    chip = next((n for n in nodes if n.obj.getRole() in BUTTONS and n.name
                 and (n.name.lower().startswith(metric) or metric.startswith(n.name.lower()))), None)
    if chip is None:
        return chart, None, []
    parent = chip.obj.parent
    group = [parent.getChildAtIndex(i) for i in range(parent.childCount)]
    return chart, chip, [c for c in group if c is not None and c.getRole() in BUTTONS]


def check_expands(row):
    """A row that opens says so: EXPANDED after its action, gone again after the second."""
    try:
        action = row.obj.queryAction()
    except NotImplementedError:
        fail("ten-day row without an action to open it", str(row))
        return
    action.doAction(0)
    time.sleep(1.0)
    expanded = has(row.obj, pyatspi.STATE_EXPANDED)
    action.doAction(0)
    time.sleep(1.0)
    if not expanded:
        fail("ten-day row not EXPANDED once opened", str(row))
    elif has(row.obj, pyatspi.STATE_EXPANDED):
        fail("ten-day row still EXPANDED once closed", str(row))


def extents_of(obj):
    e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def inside(inner, outer):
    ix, iy, iw, ih = inner
    ox, oy, ow, oh = outer
    return ox <= ix and oy <= iy and ix + iw <= ox + ow and iy + ih <= oy + oh


def intersection(a, b):
    x, y = max(a[0], b[0]), max(a[1], b[1])
    right, bottom = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return (x, y, right - x, bottom - y) if right > x and bottom > y else None


def unscrolled_place(node):
    """The object's extents, the part of them its ancestors show, and the nearest ancestor that cuts it (a
    scrolled view): a page taller than its view lies partly under the footer until it is scrolled."""
    rect = node.extents()
    shown, clipper, obj = rect, None, node.obj.parent
    while obj is not None and obj.getRole() != pyatspi.ROLE_APPLICATION:
        outer = extents_of(obj)
        if clipper is None and not inside(rect, outer):
            clipper = path_of(obj)
        shown = intersection(shown, outer) if shown else None
        obj = obj.parent
    return rect, shown, clipper


def placed_apart(a, b):
    """The two rectangles to compare: as laid out within one view; as shown where one lies in a scrolled view
    and the other outside it; None where one of those is not shown at all."""
    (a_rect, a_shown, a_clipper), (b_rect, b_shown, b_clipper) = a, b
    if a_clipper == b_clipper:
        return a_rect, b_rect
    if a_shown is None or b_shown is None:
        return None
    return a_shown, b_shown


def check_keyboard(app, max_tabs=60):
    """Tabs through the active window and checks each stop is named and below or right of the one before."""
    window = next((w for w in windows(app) if has(w, pyatspi.STATE_ACTIVE)), None)
    if window is None:
        fail("keyboard: no active window of nimbra")
        return
    # Where each object lies with the view unscrolled: the order a reader goes through the page.
    nodes = walk(window)
    place = {n.path: unscrolled_place(n) for n in nodes if has(n.obj, pyatspi.STATE_FOCUSABLE)}
    _, _, chips = trend_chips(nodes)
    chip_paths = {path_of(c) for c in chips}
    # The cycle starts where the window's focus is, and ends when Tab brings it back there.
    stops = [n for n in nodes if has(n.obj, pyatspi.STATE_FOCUSED)][:1]

    def on_focus(event):
        if event.detail1 == 1 and event.host_application.name.lower() == "nimbra":
            stops.append(Node(event.source, path_of(event.source)))

    tabs = [0]

    def press():
        if len(stops) > 1 and stops[-1].path == stops[0].path or tabs[0] >= max_tabs:
            pyatspi.Registry.stop()
            return False
        subprocess.run(["xdotool", "key", "Tab"], check=False)
        tabs[0] += 1
        return True

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(300, press)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")

    cycle = stops[:-1] if len(stops) > 1 and stops[-1].path == stops[0].path else stops
    # Read from the top: the one step back up is Tab's wrap from the last stop to the first.
    placed = [i for i, n in enumerate(cycle) if n.path in place]
    if placed:
        top = min(placed, key=lambda i: (place[cycle[i].path][0][1], place[cycle[i].path][0][0]))
        cycle = cycle[top:] + cycle[:top]
    print(f"{tabs[0]} tabs, {len(cycle)} stops:")
    for n in cycle:
        print(f"  {n}")
    if not cycle:
        fail("keyboard: Tab moved the focus nowhere")
    for n in cycle:
        if not n.name.strip():
            fail("keyboard: a Tab stop without a name", str(n))
    for a, b in zip(cycle, cycle[1:]):
        if a.path not in place or b.path not in place:
            continue
        rects = placed_apart(place[a.path], place[b.path])
        if rects is None:
            continue
        (ax, ay, _, ah), (bx, by, _, bh) = rects
        above = by + bh <= ay + 2
        left_in_row = by < ay + ah and ay < by + bh and bx + 2 < ax
        if above or left_in_row:
            fail("keyboard: Tab goes back against the reading order", f"from {a} to {b}")
    want = {"the current conditions": lambda n: TEMPERATURE.search(n.name) and not HOUR.search(n.name),
            "an hourly card": lambda n: HOUR.search(n.name) and TEMPERATURE.search(n.name),
            "a trend chip": lambda n: n.path in chip_paths,
            "a ten-day row": lambda n: n.name.startswith("Forecast for ")}
    for what, test in want.items():
        if not any(test(n) for n in cycle):
            fail("keyboard: Tab never reaches " + what)


def check_settings(app):
    window, nodes = window_holding(app, r"^Temperature Unit$")
    if window is None:
        fail("no showing settings window with 'Temperature Unit'")
        return
    check_names(nodes)
    for title in ("Temperature Unit", "Wind Speed"):
        check_selector(nodes, title)


def labelled(node, title):
    if title.lower() in node.name.lower():
        return True
    for relation in node.obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            if any(title.lower() in (relation.getTarget(i).name or "").lower()
                   for i in range(relation.getNTargets())):
                return True
    return False


def check_selector(nodes, title):
    """A combo box named TITLE showing its unit, or a group named TITLE with exactly one option chosen."""
    for n in nodes:
        if not labelled(n, title) or n.obj.getRole() == pyatspi.ROLE_LABEL:
            continue
        if n.obj.getRole() == pyatspi.ROLE_COMBO_BOX:
            # Qt names a combo box labelled by its form's label with its current text.
            value = n.name.replace(title, "") or text_of(n.obj) or n.description or next(
                (d.name for d in walk(n.obj)[1:] if has(d.obj, pyatspi.STATE_SELECTED) and d.name), "")
            if value.strip():
                return
        options = [d for d in walk(n.obj)[1:] if d.obj.getRole() in BUTTONS]
        chosen = [d for d in options if any(has(d.obj, s) for s in CHOSEN)]
        if len(options) >= 2 and len(chosen) == 1 and all(d.name.strip() for d in options):
            return
    label = next((n for n in nodes if n.name == title), None)
    beside = ""
    if label is not None:
        parent, index = label.obj.parent, label.obj.getIndexInParent()
        if parent is not None and index + 1 < parent.childCount:
            control = parent.getChildAtIndex(index + 1)
            beside = f"; beside its label: {Node(control, path_of(control))}"
    fail("unit selector without a name and a value",
         f"'{title}': no combo box or group of options named so with its chosen unit{beside}")


def list_windows(app):
    """Qt 6.4 leaves windows of type Qt::Popup out of the application's children: a screen reader hears their
    focus but cannot read them whole."""
    found = False
    for window in (app.getChildAtIndex(i) for i in range(app.childCount)):
        if window is None:
            continue
        nodes = walk(window)
        forecast = any(n.name.startswith("Forecast for ") for n in nodes)
        showing = has(window, pyatspi.STATE_SHOWING)
        found = found or (forecast and showing)
        print(f"window: {Node(window, path_of(window))}, {len(nodes)} objects"
              + (", with the forecast" if forecast else "") + ("" if showing else ", not showing"))
    if not found:
        fail("no showing window of nimbra on the accessibility bus holds the forecast")


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    app = nimbra()
    if command == "dashboard":
        check_dashboard(app, sys.argv[2])
    elif command == "keyboard":
        check_keyboard(app)
    elif command == "settings":
        check_settings(app)
    elif command == "windows":
        list_windows(app)
    else:
        print(__doc__)
        sys.exit(2)
    finish(command)


if __name__ == "__main__":
    main()
