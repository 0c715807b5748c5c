#!/usr/bin/python3
# Orca's side of orca.sh: starts Debian's screen reader with its speech logged line by line, and
# drives a view with a screen reader user's keys, comparing what Orca said with what it should.
#   orcareader.py launch LOG PREFS-DIR
#   orcareader.py ready desktop|chromium|firefox
#   orcareader.py desktop LOG SPOKEN LEFT TOP
#   orcareader.py chromium|firefox LOG SPOKEN
import re
import signal
import subprocess
import sys
import time

from statusentries import ENTRIES

sys.stdout.reconfigure(encoding="utf-8", line_buffering=True)


def launch(log, prefs):
    # Orca's own launcher opens its debug log fully buffered, and an Orca that is stopped loses
    # what it had not written; it also refuses to start beside another Orca of the same user,
    # which a test run in parallel with another would be. Orca is started here the way the
    # launcher starts it, with a log written line by line.
    from gi.repository import GLib
    from orca import debug
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", encoding="utf-8", buffering=1)
    from orca import orca, settings_manager
    # A page that has loaded is read out whole, unless told not to; the Firefox run reloads its
    # page, and that reading went on beside the keys that follow. Orca 48 (Debian 13) names the
    # settings manager's calls in snake case, Orca 43 (Debian 12) in camel case.
    if hasattr(settings_manager, "get_manager"):
        manager = settings_manager.get_manager()
        manager.activate(prefs, {})
        sys.path.insert(0, manager.get_prefs_dir())
        manager.set_setting("sayAllOnLoad", False)
    else:
        manager = settings_manager.getManager()
        manager.activate(prefs, {})
        sys.path.insert(0, manager.getPrefsDir())
        manager.setSetting("sayAllOnLoad", False)

    # Orca's own handlers of the end signals run only when Python next runs, which, while Orca
    # waits for events in AT-SPI's main loop, may be never. SIGUSR1 ends it from that loop.
    def stop():
        orca.shutdown()
        return GLib.SOURCE_REMOVE

    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGUSR1, stop)
    ignore_mouse_buttons()
    sys.exit(orca.main())


def ignore_mouse_buttons():
    # Orca is not told of mouse buttons. AT-SPI's registry finds a press by polling the pointer,
    # so it reaches Orca before or after the program's focus event for the same click, by
    # chance; and Orca, given the press, stops its speech and takes the focused control under the
    # pointer for its focus without presenting it. Given the press after the focus event, Orca
    # cut off the button's name, state and description half-spoken; given it between the
    # program's focus change and that event, Orca never spoke them, as the focus event then named
    # what was already its focus. Either way the result that follows was heard whole. A pupil's
    # Orca does the same by chance; the test's Orca hears a click as the keys hear it, through
    # the focus and the pick.
    from orca.scripts import default
    for name in ("getListeners", "get_listeners"):
        listeners = getattr(default.Script, name, None)
        if listeners:
            def without_mouse_buttons(script, listeners=listeners):
                found = listeners(script)
                found.pop("mouse:button", None)
                return found
            setattr(default.Script, name, without_mouse_buttons)


# The window as Orca is to meet it, in AT-SPI's tree: a frame that holds the window's heading,
# named by the page's title in a browser; the program's is also the active window, with the
# box focused, which a starting Orca reads as the window it comes to. Waits up to a minute.
def ready(view):
    import pyatspi

    def heading(accessible):
        return (accessible.getRole() == pyatspi.ROLE_HEADING
                and accessible.name == "Кодове природозащитен статут")

    def focused(accessible):
        return accessible.getState().contains(pyatspi.STATE_FOCUSED)

    def is_window(frame):
        if not frame or frame.getRole() != pyatspi.ROLE_FRAME or "Биология: кодове" not in frame.name:
            return False
        if not pyatspi.findDescendant(frame, heading):
            return False
        return view != "desktop" or (frame.getState().contains(pyatspi.STATE_ACTIVE)
                                     and pyatspi.findDescendant(frame, focused) is not None)

    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if any(is_window(frame) for frame in application or []):
                return True
        time.sleep(0.2)
    return False


# A record of Orca's debug log that holds an utterance, and the voice it was spoken with: Orca 43
# writes the voice as a flat dictionary (or a list of one), Orca 48 with its family nested in it.
# A record's further lines, where the utterance holds line breaks, are indented.
VOICE = r"\{(?:[^{}]|\{[^{}]*\})*\}"
UTTERANCE = re.compile(r" - SPEECH OUTPUT: '(.*?)' ?(" + VOICE + r"|\[" + VOICE + r"\])$",
                       re.DOTALL)
CONTINUED = " " * 18


class Listener:
    # Reads Orca's log as it grows, utterance by utterance.
    def __init__(self, log):
        self.log = open(log, encoding="utf-8", errors="replace")
        self.pending = ""
        self.record = ""
        self.heard = []

    def read(self):
        while True:
            chunk = self.log.readline()
            if not chunk:
                return
            self.pending += chunk
            if not self.pending.endswith("\n"):
                return
            line, self.pending = self.pending.rstrip("\n"), ""
            if line.startswith(CONTINUED) and self.record:
                self.record += "\n" + line[len(CONTINUED):]
                continue
            # A record is whole once the next one starts, which Orca's log never keeps waiting.
            found = UTTERANCE.search(self.record)
            if found:
                self.heard.append(found.group(1))
            self.record = line

    def listen(self, expected_count, quiet=1.0, longest=15.0):
        # Until the expected number of utterances has come, then as long again as Orca stays
        # quiet, so that an utterance said twice, or one too many, is heard too.
        start = len(self.heard)
        deadline = time.monotonic() + longest
        while time.monotonic() < deadline and len(self.heard) - start < expected_count:
            self.read()
            time.sleep(0.05)
        settled = time.monotonic() + quiet
        while time.monotonic() < settled:
            before = len(self.heard)
            self.read()
            if len(self.heard) != before:
                settled = time.monotonic() + quiet
            time.sleep(0.05)
        return self.heard[start:]


class Speech:
    # What the speech server was given, as its voice writes it: each text with its language.
    def __init__(self, spoken):
        self.spoken = spoken
        self.checked = (0, 0)

    def given(self):
        # Orca 48 hands a one-letter key's echo to the speech server as a key, not a text, which
        # this voice writes as bytes of no text: those are left out.
        with open(self.spoken, encoding="utf-8", errors="replace") as record:
            given = [text.split("\t", 1) for text in record.read().split("\x1e") if text]
        return [(language, text) for language, text in given if not KEY_BYTES.search(text)]

    def wait_for(self, heard, longest=10.0):
        # Until the voice has been given what Orca said since the last wait, each text whole and
        # in order, for at most LONGEST seconds; returns what it was given meanwhile, or None
        # when that is all of it. A modifier's echo is cut short by the key pressed with it,
        # before the voice may have spoken it; all else must reach the voice: speech that Orca
        # stops before its voice spoke it is lost to the listener, and is missing here.
        said = [text for text in heard if text not in CUT_ECHOES]
        deadline = time.monotonic() + longest
        while True:
            given = [text for _, text in self.given() if text not in CUT_ECHOES]
            if given[self.checked[0]:] == said[self.checked[1]:]:
                self.checked = (len(given), len(said))
                return None
            if time.monotonic() > deadline:
                lost = given[self.checked[0]:]
                self.checked = (len(given), len(said))
                return lost
            time.sleep(0.05)


failures = 0


def verdict(what, passed, heard, expected):
    global failures
    if passed:
        print(f"PASS: {what}")
        for said in heard:
            print(f"    {said!r}")
        return
    failures += 1
    print(f"FAIL: {what}")
    print(f"    expected: {expected}")
    print(f"    heard:    {heard!r}")


def compare(what, heard, expected):
    verdict(what, heard == expected, heard, repr(expected))


def key(name):
    subprocess.run(["xdotool", "key", "--delay", "60", name], check=True)


def click(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


KEY_BYTES = re.compile("[\x00-\x08\x0b-\x1f\x7f\ufffd]")


def orca_major():
    from orca import orca_platform
    return int(orca_platform.version.split(".")[0])


# Orca 48 (Debian 13) words some of what it says otherwise than Orca 43 (Debian 12); each such
# difference is kept beside the phrase it changes, tested with the two.
ORCA_48 = orca_major() >= 48


def echo(key_name):
    # Orca 43 echoes a key with its locking state after a blank, even where there is none.
    return key_name if ORCA_48 else key_name + " "


def said(*parts):
    # Orca 48 says a control's name, role and description in one utterance, without the full
    # stop that ends each part in Orca 43.
    return [" ".join(parts)] if ORCA_48 else [part + "." for part in parts[:-1]] + [parts[-1]]


# Orca in Bulgarian, with its default settings: it echoes each key but the arrows and the
# keypad's navigation keys (Orca 43 also those of its own commands: the keypad's Enter as
# "return", its slash as the slash it is; Orca 48 the Insert key of one), names each control's
# role and state, and reads a control's description after it.
ORCA_ON = "Екранният четец е включен."
CAPTION = "www.iucnredlist.org  Биология: кодове на природозащитния статус"
# Orca 48 ends the name of the window it comes to with no full stop.
FRAME = " рамка" if ORCA_48 else " рамка."
READING_STARTS = "Задача: да се създаде проект, който свързва предметите"
FIRST_LINE = READING_STARTS + "."
BOX_NAME = "Текст и резултат от избора"
BOX_DESCRIPTION = "Текст за четене; след избор на код – групата и пълното име на категорията му."
BANNER = said("Скала на природозащитния статус изображение",
              "Седем кръга с кодовете EX, EW, CR, EN, VU, NT и LC, от изчезнал до незастрашен; "
              "кръгът EN е оцветен в оранжево.")
GROUPS = {"EX": " Изчезнал", "EW": " Изчезнал", "CR": " Застрашен", "EN": " Застрашен",
          "VU": " Застрашен", "NT": " Незастрашен", "LC": " Незастрашен"}
TAB = echo("табулация")
SHIFT = echo("ляв shift")
CONTROL = echo("ляв control")
INSERT = "insert"
SPACE = echo("интервал")
# Keys whose echo is cut short by what follows, before the voice may have spoken it: a modifier's
# by the key pressed with it; in Orca 48 every key's, as it stops its speech at each new thing it
# presents.
CUT_ECHOES = {SHIFT, CONTROL, INSERT, TAB, SPACE, echo("h"), echo("F5")} if ORCA_48 \
    else {SHIFT, CONTROL}
# The keys of Orca's own commands that it echoes.
COMMAND_ECHOES = {"KP_Enter": [] if ORCA_48 else ["return "],
                  "KP_Divide": [] if ORCA_48 else ["наклонена черта "],
                  "Insert": [INSERT] if ORCA_48 else []}


def button(code, picked=False, entering=False, grouped=True):
    # Reached by Tab or an arrow key; where the focus enters the button's group, Orca says the
    # group's name first. Orca 48 then names the group again as the button's radio group, and
    # does so at each button, as Qt gives no relation that tells it the buttons share a group.
    # The page's buttons are in no group.
    group = GROUPS[code].strip()
    state = ("избран" if picked else "неизбран") + " радио бутон"
    if ORCA_48:
        return ([f"{group} панел"] if entering else []) + ([f"{group}."] if grouped else []) \
            + [f"{code} {state}.", ENTRIES[code]]
    return ([f"{group} панел."] if entering else []) + [f"{code}.", state, ENTRIES[code]]


def result(code):
    # The notification of a pick: the group heading, then the category's entry as the box
    # shows it, with its trailing blank. Orca 48 says the role on its own, then the
    # notification's name and description together.
    if ORCA_48:
        return ["известяване", f"{GROUPS[code]} {ENTRIES[code]} "]
    return [f"известяване {GROUPS[code]}.", ENTRIES[code] + " "]


# Where am I on the picked VU: Orca 48 joins the button's name, state and role, and tells its
# place in its group.
WHERE_AM_I_VU = (["Застрашен.", "VU избран радио бутон.", f"3 от 3 {ENTRIES['VU']}"] if ORCA_48
                 else ["Застрашен.", "VU радио бутон.", "избран.", ENTRIES["VU"]])


def review_role(text, level):
    # Flat review's role of the item under review: Orca 48 says the role alone, the item's text
    # having been read as the review came to it, with the heading's level, which Debian 13's
    # Qt 6.8 gives and Debian 12's Qt 6.4 does not.
    return [f"заглавие {level}"] if ORCA_48 else [f"{text} заглавие."]


# Flat review's top line. Orca 48 takes the last pick's notification, which has no place on the
# screen, for an item on the screen, and puts it first on the top line.
TOP_LINE = [
    ("the top line is the last result's group, then the window's heading", "KP_Home",
     [f"{GROUPS['EX']} Кодове природозащитен статут"]),
    ("the heading is the line's next item", "KP_Right", ["Кодове природозащитен статут"]),
] if ORCA_48 else [
    ("the top line is the window's heading", "KP_Home", ["Кодове природозащитен статут"]),
]


def box(first_line):
    return [f"{BOX_NAME} само за четене текст.", first_line, BOX_DESCRIPTION]


def desktop(log, spoken, left, top):
    listener = Listener(log)
    # Design pixels of the client area: the middle of a button's right end, clear of its round
    # button and caption, where a pupil with some sight might click.
    lc_right_end = (left + 296 + 45, top + 136 + 9)
    steps = [
        ("Orca starts; the window opens: its caption, then the box with its first line and "
         "description", None,
         [ORCA_ON, CAPTION + FRAME] + box(FIRST_LINE)),
        ("Tab reaches the banner", "Tab", [TAB] + BANNER),
        ("Tab reaches the option group at EX", "Tab", [TAB] + button("EX", entering=True)),
        ("Tab goes back to the box", "Tab", [TAB] + box(FIRST_LINE)),
        ("Shift+Tab returns to the option group", "shift+Tab",
         [SHIFT] + button("EX", entering=True)),
        ("Down reaches EW", "Down", button("EW")),
        ("Down from EW reaches VU, the next button down on screen, in the next group", "Down",
         button("VU", entering=True)),
        ("Up reaches EN", "Up", button("EN")),
        ("Up reaches CR", "Up", button("CR")),
        ("Right reaches NT, in the last group", "Right", button("NT", entering=True)),
        ("Down reaches LC", "Down", button("LC")),
        ("Left reaches EN, back in the middle group", "Left", button("EN", entering=True)),
        ("Space on EN picks it: Orca says it is checked, then the result, once", "space",
         [SPACE, "избран"] + result("EN")),
        ("Down from the picked EN picks VU, and the result follows", "Down",
         button("VU", picked=True) + result("VU")),
        ("Space on the picked VU changes nothing, and nothing is announced", "space", [SPACE]),
        ("where am I names the button's group, the button, its state and its entry", "KP_Enter",
         COMMAND_ECHOES["KP_Enter"] + WHERE_AM_I_VU),
        ("Tab to the box reads the result's first line", "Tab", [TAB] + box(" Застрашен.")),
        ("Down in the box reads the entry", "Down", [ENTRIES["VU"] + " "]),
        ("a click at the end of LC picks it: Orca reads LC, then the result",
         ("click",) + lc_right_end, button("LC", picked=True, entering=True) + result("LC")),
        ("flat review starts on the focused line", "KP_Up",
         ["неизбран EW неизбран EN избран LC"]),
        ("the line above holds EX, CR and NT", "KP_Home", ["неизбран EX неизбран CR неизбран NT"]),
        ("Orca's click on the line's first word picks EX: Orca reads EX, then the result",
         "KP_Divide",
         COMMAND_ECHOES["KP_Divide"] + button("EX", picked=True, entering=True) + result("EX")),
        ("flat review starts again on the focused line", "KP_Up",
         ["избран EX неизбран CR неизбран NT"]),
        ("the line above holds the three group headings", "KP_Home",
         [" Изчезнал  Застрашен  Незастрашен"]),
        ("the first group heading is a heading", "Insert+KP_Begin",
         COMMAND_ECHOES["Insert"] + review_role(" Изчезнал", 2)),
        ("the next one too", "KP_Right", [" Застрашен"]),
        ("and says so", "Insert+KP_Begin", COMMAND_ECHOES["Insert"] + review_role(" Застрашен", 2)),
        ("the line above is the banner", "KP_Home", ["Скала на природозащитния статус"]),
    ] + TOP_LINE + [
        ("which is a heading", "Insert+KP_Begin",
         COMMAND_ECHOES["Insert"] + review_role("Кодове природозащитен статут", 1)),
    ]
    speech = Speech(spoken)
    run(listener, speech, steps)
    return finish(listener, speech)


def run(listener, speech, steps):
    # Each step's speech reaches the voice whole before the next key, which would stop it.
    for what, action, expected in steps:
        if isinstance(action, tuple):
            click(action[1], action[2])
        elif action:
            key(action)
        alternatives = expected.alternatives if isinstance(expected, Either) else [expected]
        heard = listener.listen(min(len(alternative) for alternative in alternatives))
        verdict(what, heard in alternatives, heard, repr(expected))
        lost = speech.wait_for(listener.heard)
        if lost is not None:
            verdict(f"{what}: the voice was given all of it", False, lost, repr(heard))


def finish(listener, speech):
    # The speech server was given the same utterances, in order, each in Bulgarian.
    speech.checked = (0, 0)
    speech.wait_for(listener.heard)
    given = speech.given()
    compare("the speech server was given what Orca said, in order",
            [text for _, text in given if text not in CUT_ECHOES],
            [said for said in listener.heard if said not in CUT_ECHOES])
    languages = sorted({language for language, _ in given})
    compare("every utterance went to a Bulgarian voice", languages, ["bg"])
    print("--- everything Orca said")
    for said in listener.heard:
        print(f"    {said!r}")
    return failures


# What the browsers say as Orca starts on the open page and its window is made active: Orca's
# start and the browser's window, then these runs of utterances, each whole, in the order the
# browser happens to give them; perhaps the focused box, and perhaps messages of the page's
# loading.
PAGE_TITLE = "Биология: кодове на природозащитния статус"
BROWSE_MODE = "Режим на разглеждане"
MODES = ["Режим на фокус", BROWSE_MODE]
LOADING = ["Зареждане, изчакайте.", f"Зареждането на „{PAGE_TITLE}“ приключи.",
           "В страницата има 1 ориентир, 4 заглавия"]


def page_box(view):
    # The box as Orca names it on the page. Firefox gives it no read-only state: Orca 43 took a
    # box that cannot be edited for read-only, Orca 48 does not.
    read_only = "" if ORCA_48 and view == "firefox" else " само за четене"
    return f"{BOX_NAME}{read_only} поле за писане"


def focused_box(view):
    return ["основно съдържание Биология: кодове на природозащитния статус",
            f"{page_box(view)} {READING_STARTS} ", BOX_DESCRIPTION]


PAGE_OPENS = {
    "chromium": ([ORCA_ON, f"{PAGE_TITLE} - Chromium{FRAME}"], [["Режим на фокус"]]),
    "firefox": ([ORCA_ON, f"{PAGE_TITLE} — Mozilla Firefox{FRAME}"], [["Режим на фокус"]]),
}


def opens_as_expected(heard, view):
    first, runs = PAGE_OPENS[view]
    if heard[:len(first)] != first:
        return False
    rest = heard[len(first):]
    for run, needed in [(run, True) for run in runs] + [(focused_box(view), False)]:
        starts = [i for i in range(len(rest)) if rest[i:i + len(run)] == run]
        if not starts and needed:
            return False
        if starts:
            del rest[starts[0]:starts[0] + len(run)]
    return all(said in LOADING for said in rest)


def box_line(view, line):
    # A line of the box after its first in browse mode: Orca 48 names the box again at each.
    return (page_box(view) if ORCA_48 else "само за четене") + " " + line


# Past the box's last line: Chromium reads the empty line after the result, Firefox nothing.
PAGE_ENDS = {"chromium": [box_line("chromium", "празен ред.")], "firefox": []}


def heading(text, level):
    # Orca 48 gives the level as a bare number.
    return [f"{text} заглавие {level}"] if ORCA_48 else [f"{text} заглавие от ниво {level}."]


class Either:
    # What a step may hear, one of several.
    def __init__(self, *alternatives):
        self.alternatives = alternatives

    def __radd__(self, before):
        return Either(*(before + alternative for alternative in self.alternatives))

    def __repr__(self):
        return " or ".join(repr(alternative) for alternative in self.alternatives)


def page_button(code, browsing=True):
    # Orca 48 reads a button's description, with the full stop after its role, only where the
    # button is focused as Orca presents it; in browse mode the browser focuses it as Orca's
    # caret comes to it, before or after that, by chance.
    focused = button(code, grouped=False)
    if not (ORCA_48 and browsing):
        return focused
    return Either(focused, [focused[0].rstrip(".")])


# Where browse mode enters a group of buttons, Orca names it: Chromium by its heading's words as
# they stand, with the caption's leading blank, Firefox without it. Where it leaves one, it says
# so.
def group_entered(view, code):
    name = GROUPS[code] if view == "chromium" else GROUPS[code].strip()
    return [f"{name} панел" + ("" if ORCA_48 else ".")]


LEAVING_GROUP = "напускане на панел."


def page_document():
    # The browser's document of the page, as the accessibility tree holds it.
    import pyatspi
    for application in pyatspi.Registry.getDesktop(0):
        for frame in application or []:
            if frame and frame.getRole() == pyatspi.ROLE_FRAME and "Биология: кодове" in frame.name:
                found = pyatspi.findDescendant(
                    frame, lambda accessible: accessible.getRole() == pyatspi.ROLE_DOCUMENT_WEB)
                if found:
                    return found
    return None


def wait_for_new_document(old, longest=30.0):
    # Until the browser holds another document of the page than OLD, loaded, with the window's
    # heading: Orca presents a reload as the browser finishes it, which on a busy machine came
    # after the next key.
    import pyatspi
    deadline = time.monotonic() + longest
    while time.monotonic() < deadline:
        document = page_document()
        if document is not None and document != old \
                and not document.getState().contains(pyatspi.STATE_BUSY) \
                and pyatspi.findDescendant(document, lambda accessible: accessible.getRole()
                                           == pyatspi.ROLE_HEADING):
            return True
        time.sleep(0.2)
    return False

# The page's groups of buttons as the browser's accessibility tree gives them to Orca: each a
# panel named by its heading's words, holding exactly its radio buttons, in tab order.
PAGE_GROUPS = [("Изчезнал", ["EX", "EW"]), ("Застрашен", ["CR", "EN", "VU"]),
               ("Незастрашен", ["NT", "LC"])]


def page_groups():
    import pyatspi

    def document(accessible):
        return (accessible.getRole() == pyatspi.ROLE_DOCUMENT_WEB
                and "Биология: кодове" in accessible.name)

    def group(accessible):
        return (accessible.getRole() in (pyatspi.ROLE_PANEL, pyatspi.ROLE_GROUPING)
                and accessible.name.strip())

    def radio(accessible):
        return accessible.getRole() == pyatspi.ROLE_RADIO_BUTTON

    for application in pyatspi.Registry.getDesktop(0):
        for frame in application or []:
            page = frame and pyatspi.findDescendant(frame, document)
            if page:
                return [(found.name.strip(),
                         [button.name for button in pyatspi.findAllDescendants(found, radio)])
                        for found in pyatspi.findAllDescendants(page, group)]
    return []


def page(view, log, spoken):
    listener = Listener(log)
    first, runs = PAGE_OPENS[view]
    opening = listener.listen(len(first) + sum(len(run) for run in runs), quiet=3.0,
                              longest=30.0)
    verdict("Orca starts; the page opens: Orca names the browser's window and reads the focused "
            "box", opens_as_expected(opening, view), opening,
            f"{first!r}, then in any order {runs!r}, perhaps {focused_box(view)!r}, and of {LOADING!r} "
            "any")
    if view == "firefox":
        # Firefox gives Orca no document of a page that loaded before Orca came: its browse mode
        # then reads a focused radio button's line a second time on the next Down. A reload, as a
        # pupil who starts Orca on an open page presses it, gives Orca the page; Orca may read
        # the box, which has the focus again, and the loading's messages.
        # Orca may also change its mode as the page comes back, and then says so there rather
        # than at the next Tab. On a busy machine Firefox may give Orca the new document before
        # the box's focus, which the window takes in the task that builds it: Orca then begins
        # in browse mode at the document's top, the window's heading, and goes to the box.
        before = page_document()
        key("F5")
        check_reloaded = wait_for_new_document(before)
        reload = listener.listen(1, quiet=2.0)
        verdict("F5 gives the accessibility tree a new document of the page, with its window",
                check_reloaded, [], "a new document within 30 s")
        reloaded = LOADING + heading("Кодове природозащитен статут", 1) + focused_box(view) + MODES
        verdict("F5 reloads the page, and Orca takes it", reload[:1] == [echo("F5")]
                and all(said in reloaded for said in reload[1:]), reload,
                f"[{echo('F5')!r}], then of {reloaded!r} any")
        browsing = [said for said in reload if said in MODES][-1:] == [BROWSE_MODE]
    else:
        browsing = False
    compare("the tree holds each column's buttons in a group named by its heading", page_groups(),
            PAGE_GROUPS)
    steps = [
        ("Tab reaches the banner, and Orca goes into browse mode", "Tab",
         [TAB] + BANNER + ([] if browsing else [BROWSE_MODE])),
        ("Tab reaches the option group at EX, in its group", "Tab",
         [TAB] + group_entered(view, "EX") + page_button("EX", browsing=False)),
        ("Down reads on in browse mode: EW", "Down", page_button("EW")),
        ("then, out of the group, the next group heading", "Down",
         [LEAVING_GROUP] + heading(" Застрашен", 2)),
        ("then CR, in its group", "Down", group_entered(view, "CR") + page_button("CR")),
        ("then EN", "Down", page_button("EN")),
        ("Space on EN picks it: Orca says it is checked, then the result from the live region, "
         "once", "space", [SPACE, "избран", "Застрашен\nЗастрашен (EN/Endangered)"]),
        ("Down reads on: VU", "Down", page_button("VU")),
        ("then, out of the group, the last group heading", "Down",
         [LEAVING_GROUP] + heading(" Незастрашен", 2)),
        ("then NT, in its group", "Down", group_entered(view, "NT") + page_button("NT")),
        ("then LC", "Down", page_button("LC")),
        ("then, out of the group, the box, with the result's first line", "Down",
         [LEAVING_GROUP, f"{page_box(view)}  Застрашен\n", BOX_DESCRIPTION]),
        ("then its second line", "Down", [box_line(view, f"{ENTRIES['EN']} \n")]),
        ("and the result is not met again after it", "Down", PAGE_ENDS[view]),
        ("Ctrl+Home goes to the top, the window's heading", "ctrl+Home",
         [CONTROL] + heading("Кодове природозащитен статут", 1)),
        ("h goes to the next heading", "h", [echo("h")] + heading(" Изчезнал", 2)),
        ("and the next", "h", [echo("h")] + heading(" Застрашен", 2)),
        ("and the last", "h", [echo("h")] + heading(" Незастрашен", 2)),
        ("where am I names the heading and its level", "KP_Enter",
         heading(" Незастрашен", 2) if ORCA_48 else ["заглавие от ниво 2.", " Незастрашен."]),
    ]
    speech = Speech(spoken)
    run(listener, speech, steps)
    return finish(listener, speech)


if __name__ == "__main__":
    if sys.argv[1] == "launch":
        launch(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "ready":
        sys.exit(0 if ready(sys.argv[2]) else 1)
    elif sys.argv[1] in PAGE_OPENS:
        sys.exit(1 if page(sys.argv[1], sys.argv[2], sys.argv[3]) else 0)
    elif sys.argv[1] == "desktop":
        sys.exit(1 if desktop(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])) else 0)
    else:
        sys.exit(f"unknown view {sys.argv[1]}")
