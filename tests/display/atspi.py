#!/usr/bin/python3
# The screen reader's side of atspi.sh: reads the running program's accessibility tree over
# AT-SPI, picks codes through the option buttons' own action and listens to what it is told.
#   atspi.py PROCESS-ID
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402
from statusentries import ENTRIES  # noqa: E402

sys.stdout.reconfigure(encoding="utf-8", line_buffering=True)
pid = int(sys.argv[1])
failures = 0


def shorten(value):
    said = repr(value)
    return said if len(said) <= 90 else f"{said[:80]}... ({len(value)} characters)"


def check(what, ok, seen=None):
    global failures
    if ok:
        print(f"PASS: {what}")
    else:
        failures += 1
        print(f"FAIL: {what}" + ("" if seen is None else f" (seen: {shorten(seen)})"))
    return ok


# Read through the Text interface, which gives LF where the program keeps CR LF.
SHOWN = {
    "EN": " Застрашен\nЗастрашен (EN/Endangered) \n",
    "LC": " Незастрашен\nНезастрашен (LC/Least Concern) \n",
}
PICTURE = "Скала на природозащитния статус"
BOX = "Текст и резултат от избора"

context = GLib.MainContext.default()


def pump(seconds, until=lambda: False):
    # Events reach us only while the main context runs; a reader runs it all the time.
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        if until():
            return True
        time.sleep(0.02)
    return until()


def safe(read, default=None):
    try:
        return read()
    except GLib.GError:
        return default


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def find_application():
    # The program joins the accessibility bus a moment after its window shows, and fills its
    # tree after that: a whole window with its seven buttons means it is ready.
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for app in desktop:
            if app is None or safe(app.get_process_id) != pid:
                continue
            radios = [n for n in safe(lambda: list(descendants(app)), [])
                      if safe(n.getRoleName) == "radio button"]
            if len(radios) >= len(ENTRIES):
                return app
        time.sleep(0.2)
    return None


app = find_application()
if not check("the program is on the accessibility desktop within 20 seconds", app is not None):
    names = [(safe(lambda: a.name), safe(a.get_process_id)) for a in pyatspi.Registry.getDesktop(0)]
    print(f"  applications seen: {names}")
    sys.exit(1)
# What the program says now, not what an earlier answer left behind.
app.set_cache_mask(Atspi.Cache.NONE)
check("the application is named after its program", app.name == "statuscodes", app.name)


def show(node, depth=0):
    print("  " * depth + f"[{node.getRoleName()}] {node.name!r} {node.description!r} "
          + " ".join(sorted(states(node))))
    for child in node:
        if child is not None:
            show(child, depth + 1)


print("--- accessibility tree")
show(app)
print("---")

windows = [w for w in app if w is not None]
if not check("the application has one window", len(windows) == 1, len(windows)) and not windows:
    sys.exit(1)
window = windows[0]
check("the window is named by its title", "iucnredlist" in window.name, window.name)
# Screen readers announce a window by the frame role; other roles read as parts of a window.
check("the window has the role frame", window.getRoleName() == "frame", window.getRoleName())

# A reader goes through the window's children in order: the heading, the banner, each group
# heading followed by its group of buttons, a panel named by the heading that holds exactly its
# buttons, then the text box. The headings are headings.
READING_ORDER = [
    ("heading", "Кодове природозащитен статут"), ("image", PICTURE),
    ("heading", " Изчезнал"), ("panel", "Изчезнал", ["EX", "EW"]),
    ("heading", " Застрашен"), ("panel", "Застрашен", ["CR", "EN", "VU"]),
    ("heading", " Незастрашен"), ("panel", "Незастрашен", ["NT", "LC"]),
    ("text", BOX),
]


def reading(node):
    if node.getRoleName() != "panel":
        return (node.getRoleName(), node.name)
    members = [c for c in node if c is not None]
    return ("panel", node.name,
            [c.name if c.getRoleName() == "radio button" else c.getRoleName() for c in members])


read = [reading(c) for c in window if c is not None and "showing" in states(c)]
print("reading order: " + " | ".join(" ".join(map(str, entry)) for entry in read))
check("the window's children read in reading order", read == READING_ORDER, read)

# A heading's level is its "level" attribute, where the Qt the program is built with tells one
# (from Qt 6.8): 1 for the window's heading and 2 for the groups', as the page's h1 and h2. Qt 6.4
# has no way to: its headings have none.
qt = tuple(int(part) for part in os.environ["STATUSCODES_QT_VERSION"].split(".")[:2])
headings = [c for c in window if c is not None and c.getRoleName() == "heading"]
levels = [dict(a.split(":", 1) for a in h.getAttributes()).get("level") for h in headings]
check(f"the headings' levels, the program built with Qt {'.'.join(map(str, qt))}",
      levels == (["1", "2", "2", "2"] if qt >= (6, 8) else [None] * 4), levels)

# Hidden controls stay in the tree, without the showing state; a reader passes over them.
shown = [n for n in descendants(window) if "showing" in states(n)]
radios = [n for n in shown if n.getRoleName() == "radio button"]
check("the option buttons read in order EX to LC", [r.name for r in radios] == list(ENTRIES),
      [r.name for r in radios])
buttons = {}
for code, description in ENTRIES.items():
    found = [r for r in radios if r.name == code]
    if check(f"one radio button named {code}", len(found) == 1, len(found)):
        buttons[code] = found[0]
        check(f"{code} is described as {description}", found[0].description == description,
              found[0].description)

boxes = [n for n in shown if n.getRoleName() == "text" and n.name == BOX]
check(f"one text box named {BOX} is shown", len(boxes) == 1, len(boxes))
pictures = [n for n in shown if n.getRoleName() == "image"]
check(f"one image named {PICTURE}", [p.name for p in pictures] == [PICTURE],
      [p.name for p in pictures])
if len(boxes) != 1 or len(buttons) != len(ENTRIES):
    sys.exit(1)
box = boxes[0].queryText()


def checked():
    return [code for code, button in buttons.items() if "checked" in states(button)]


check("no button is checked before a pick", checked() == [], checked())

# The result of a pick is announced by a notification among the window's children, which
# appears with each new result: a reader presents a notification when it appears.
notifications = [c for c in window if c is not None and c.getRoleName() == "notification"]
check("the window holds one notification", len(notifications) == 1, len(notifications))
if not notifications:
    sys.exit(1)
notification = notifications[0]
check("the notification is not shown before a pick", "showing" not in states(notification),
      states(notification))

heard = []
told = []


def on_text_changed(event):
    if event.source == boxes[0]:
        heard.append((event.type, event.any_data))


def on_state_changed(event):
    if event.source == notification and event.type == "object:state-changed:showing":
        told.append("notification " + ("shown" if event.detail1 else "hidden"))
    elif event.source in buttons.values() and event.type == "object:state-changed:checked":
        told.append(f"{event.source.name} " + ("checked" if event.detail1 else "unchecked"))


# A reader keeps the texts it has read, and takes new ones when an event tells of a change: the
# new text where the event carries it (Qt 6.8), else read again (Qt 6.4 sends the object). The
# notification must tell of each change, or such a reader announces an older result.
kept = {"accessible-name": notification.name, "accessible-description": notification.description}


def on_property_change(event):
    changed = event.type.split(":")[-1]
    if event.source == notification and changed in kept:
        fresh = notification.name if changed == "accessible-name" else notification.description
        kept[changed] = event.any_data if isinstance(event.any_data, str) else fresh


pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")
pyatspi.Registry.registerEventListener(on_property_change,
                                       "object:property-change:accessible-name",
                                       "object:property-change:accessible-description")
pyatspi.Registry.registerEventListener(on_state_changed, "object:state-changed:showing",
                                       "object:state-changed:checked")

action = buttons["EN"].queryAction()
names = [action.getName(i) for i in range(action.nActions)]
print(f"actions of EN: {names}, described as "
      f"{[action.getDescription(i) for i in range(action.nActions)]}")
preferred = [n for n in ("Toggle", "Press", "Click") if n in names]
check("the option buttons offer a toggle or press action", preferred, names)
chosen = preferred[0] if preferred else (names[0] if names else None)


def act(code):
    own = buttons[code].queryAction()
    index = [own.getName(i) for i in range(own.nActions)].index(chosen)
    return own.doAction(index)


# What a reader is told of each pick, in order: the button checked, then the result shown, once.
TOLD = {
    "EN": ["EN checked", "notification shown"],
    "LC": ["EN unchecked", "notification hidden", "LC checked", "notification shown"],
}
for code in ("EN", "LC"):
    if chosen is None:
        break
    del heard[:]
    del told[:]
    print(f"--- {chosen} on {code}")
    check(f"{chosen} on {code} is accepted", act(code))
    pump(5, lambda: box.getText(0, -1) == SHOWN[code])
    pump(0.3)  # the events that trail the change
    for kind, data in heard:
        print(f"  heard {kind} {shorten(data)}")
    text = box.getText(0, -1)
    check(f"the box reads the group and category of {code}", text == SHOWN[code], text)
    check(f"only {code} is checked", checked() == [code], checked())
    # Qt sends paragraph separators where the box shows line breaks.
    inserted = [str(data).replace("\u2029", "\n") for kind, data in heard
                if kind == "object:text-changed:insert"]
    check(f"a reader listening to the box hears the text of {code} inserted, once",
          inserted == [SHOWN[code]], inserted)
    check(f"a reader is told that {code} is checked, then shown its result, once",
          told == TOLD[code], told)
    group, entry = SHOWN[code].split("\n")[:2]
    check(f"the notification names the group of {code} and describes its category",
          (notification.name, notification.description) == (group, entry),
          (notification.name, notification.description))
    check("the notification is shown", "showing" in states(notification), states(notification))
    told_texts = (kept["accessible-name"], kept["accessible-description"])
    check(f"a reader that keeps what it read is told the notification's texts of {code}",
          told_texts == (group, entry), told_texts)

# The buttons are a group: toggling the checked one again leaves the pick as it was.
if chosen is not None:
    print(f"--- {chosen} on LC again")
    del told[:]
    act("LC")
    pump(0.5)
    check("nothing is announced again", told == [], told)
    check("LC stays checked", checked() == ["LC"], checked())
    check("the box still reads LC", box.getText(0, -1) == SHOWN["LC"], box.getText(0, -1))

sys.exit(1 if failures else 0)
