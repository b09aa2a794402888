"""What a screen reader reads: the window through AT-SPI, as a client on the program's accessibility bus sees it.

The session has its own session bus and accessibility bus on its own display, so the client talks to this
program and nothing else, and all of them are stopped at the end.
"""

import os
import re
import subprocess
import sys
import time

from harness import REVERSAL_START, Checks, HarnessError, Session, _wait, marks_after

CATALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "catalogue")
CATALOGUE_SOURCES = ("continuationmodels.h", "reversalmodels.h", "helpmodels.h")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

PAGES = {"Модели продолжения": range(1, 18), "Разворотные модели": range(18, 68), "Help... ": range(68, 70)}
PAIR, TRANSITION, LINK = "Пара модели", "Переход модели в ...", "Имеет связь с моделью... "
HEADINGS = ("Название модели", "Смысл:", "Пара:", "Распознование модели:", "Усиление/ослабление сигнала: ",
            "Подтверждение модели:", "Переход:")
# A point of the detail pane, where no tool-tip shows.
NEUTRAL_POINT = (880, 20)
# The name of the action a click performs, as AT-SPI offers it; the tiles it is tried on: one of the
# reversal page in view at start, and one of each page behind it.
PRESS = "Press"
# The second action, what a screen reader's request for the focus does: it brings the tile into view.
SHOW = "SetFocus"
PRESSED_IN_VIEW = 21
PRESSED_BEHIND = (5, 69)


# --- the catalogue, read from its sources ----------------------------------------------------------------

_LITERAL = r'"(?:[^"\\]|\\.)*"'
_ESCAPES = {"r": "\r", "n": "\n", '"': '"', "\\": "\\"}


def _unquote(literal):
    return re.sub(r"\\(.)", lambda m: _ESCAPES[m.group(1)], literal[1:-1])


def _parse_value(value):
    """A field's value: its joined string literals, its list of numbers, or its list of joined literals."""
    tokens = re.findall(_LITERAL + r"|[{},]|[^\s{},\"]+", value)
    if tokens and tokens[0] == "{":
        items, current = [], []
        for token in tokens[1:]:
            if token == "}":
                break
            if token == ",":
                items.append(current)
                current = []
            else:
                current.append(token)
        items.append(current)
        items = [item for item in items if item]
        if all(len(item) == 1 and item[0].isdigit() for item in items):
            return [int(item[0]) for item in items]
        return ["".join(_unquote(token) for token in item) for item in items]
    literals = [_unquote(token) for token in tokens if token.startswith('"')]
    return "".join(literals) if literals else None


def read_catalogue():
    """The catalogue's entries by tile number, each a dictionary of its fields."""
    entries = {}
    for name in CATALOGUE_SOURCES:
        with open(os.path.join(CATALOGUE, name), encoding="utf-8") as source:
            text = source.read()
        for chunk in re.split(r"(?m)^(?=\s+\.number = )", text)[1:]:
            fields = list(re.finditer(r"(?m)^\s+\.(\w+) =", chunk))
            entry = {}
            for field, following in zip(fields, fields[1:] + [None]):
                end = following.start() if following else len(chunk)
                entry[field.group(1)] = chunk[field.end():end]
            number = int(entry["number"].strip(" ,\n"))
            entries[number] = {key: _parse_value(value) for key, value in entry.items() if key != "number"}
    if sorted(entries) != list(range(1, 70)):
        raise SystemExit("the catalogue sources did not read as tiles 1 to 69: %r" % sorted(entries))
    return entries


def expected_marks(tile):
    """The legend's words each tile's picture should carry after selecting a tile."""
    words = {"pair": PAIR, "link": LINK, "transition": TRANSITION}
    return {number: words[kind] for number, kind in marks_after(tile).items()}


# --- the session with its buses ------------------------------------------------------------------------------


class AccessibleSession(Session):
    """A session whose program, started with its accessibility always on, finds a session bus and an
    accessibility bus of the session's own: by the address it is given, or, when it is given none, as the
    bus socket in its runtime folder."""

    def __init__(self, program, address_given=True, env=None):
        super().__init__(program, env=dict({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, **(env or {})))
        self.address_given = address_given
        self.bus = None

    def start_program(self):
        if self.bus is None:
            self._start_buses()
            if not self.address_given:
                del self.env["DBUS_SESSION_BUS_ADDRESS"]
        return super().start_program()

    def _start_buses(self):
        socket = os.path.join(self.workdir, "session-bus" if self.address_given else "bus")
        self.bus = "unix:path=" + socket
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        self._spawn(["dbus-daemon", "--session", "--nofork", "--address=" + self.bus])
        _wait(lambda: os.path.exists(socket), 10, "the session bus")
        self._spawn([BUS_LAUNCHER, "--launch-immediately"])
        _wait(lambda: self._bus_has("org.a11y.Bus") and "AT_SPI_BUS" in self.xprop("-root", "AT_SPI_BUS")
              and "=" in self.xprop("-root", "AT_SPI_BUS"), 10, "the accessibility bus")

    def _bus_has(self, name):
        reply = self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name,
                         check=False)
        return "boolean true" in reply

    def descendants(self):
        """Every process this session started and every process those started in turn."""
        parents = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open("/proc/%s/stat" % entry) as stat:
                        parents.setdefault(int(stat.read().rpartition(")")[2].split()[1]), []).append(int(entry))
                except OSError:
                    pass
        found = []
        pending = [process.pid for process in self.processes if process.poll() is None]
        while pending:
            pid = pending.pop()
            found.append(pid)
            pending.extend(parents.get(pid, []))
        return found


def processes_sharing(workdir):
    """Processes other than this one whose environment holds the session's own runtime folder, which every
    process of the session inherits and no other has."""
    marker = b"\0XDG_RUNTIME_DIR=" + workdir.encode() + b"\0"
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) != os.getpid():
            try:
                with open("/proc/%s/environ" % entry, "rb") as environ:
                    if marker in b"\0" + environ.read():
                        found.append(int(entry))
            except OSError:
                pass
    return found


def alive(pids):
    """The processes among these that still run, not counting those only waiting to be reaped."""
    living = []
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                if stat.read().rpartition(")")[2].split()[0] != "Z":
                    living.append(pid)
        except OSError:
            pass
    return living


# --- the client ------------------------------------------------------------------------------------------------


def connect(session):
    """The program's application object on the session's accessibility bus."""
    os.environ["DISPLAY"] = session.display
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.bus
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    import pyatspi

    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.get_process_id() == session.app.pid:
                return application
        return None

    return _wait(find, 15, "the program on the accessibility bus")


class RawBus:
    """A plain connection to the session's accessibility bus that calls the program's objects as given:
    arguments left out, of other types, or methods an object does not offer, as no screen reader's library
    would send them."""

    ROOT = "/org/a11y/atspi/accessible/root"

    def __init__(self, session, timeout_ms=3000):
        from gi.repository import Gio, GLib
        self._glib = GLib
        self.timeout_ms = timeout_ms
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        session_bus = Gio.DBusConnection.new_for_address_sync(session.bus, flags, None, None)
        address = session_bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                        GLib.VariantType("(s)"), 0, timeout_ms, None).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self.name = self._name_of(session.app.pid)

    def call(self, path, interface, method, arguments, timeout_ms=None):
        """The reply's values; a GLib.Error for an error reply or none in time."""
        GLib = self._glib
        return self.bus.call_sync(self.name, path, interface, method,
                                  GLib.Variant.new_tuple(*arguments) if arguments else None, None, 0,
                                  timeout_ms or self.timeout_ms, None).unpack()

    def _bus_call(self, method, arguments):
        return self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                                  arguments, None, 0, self.timeout_ms, None).unpack()[0]

    def _name_of(self, pid):
        GLib = self._glib
        for _ in range(100):
            for name in self._bus_call("ListNames", None):
                if name.startswith(":"):
                    try:
                        if self._bus_call("GetConnectionUnixProcessID", GLib.Variant("(s)", (name,))) == pid:
                            return name
                    except GLib.Error:
                        continue
            GLib.usleep(100000)
        raise HarnessError("the program is not on the accessibility bus")


def actions_of(node):
    """The names of the actions an accessible object offers."""
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def walk(node, ancestors=()):
    """Every accessible object under a node, each with its role, name and the (role, name) of its ancestors."""
    found = []
    pending = [(node, ancestors)]
    while pending:
        current, above = pending.pop()
        role = current.getRole()
        found.append((current, role, current.name, above))
        for index in reversed(range(current.childCount)):
            child = current.getChildAtIndex(index)
            if child is not None:
                pending.append((child, above + ((role, current.name),)))
    return found


def panels_named(tree, pyatspi):
    return {name for _, role, name, _ in tree if role == pyatspi.ROLE_PANEL}


def main(program):
    checks = Checks()
    entries = read_catalogue()
    tile_of = {entry["tileName"]: number for number, entry in entries.items()}
    checks.equal("every tile has a name of its own", len(tile_of), 69)
    session = AccessibleSession(program)
    with session as s:
        import pyatspi
        from gi.repository import Atspi, GLib

        application = connect(s)
        tree = walk(application)

        def of_role(role):
            return [(node, name, above) for node, found, name, above in tree if found == role]

        # Every picture is there as a button under its model's name, on the page whose caption it lies under,
        # with no mark as yet, pressed as a click selects it.
        pictures = of_role(pyatspi.ROLE_PUSH_BUTTON)
        checks.equal("the pictures' names", sorted(name for _, name, _ in pictures), sorted(tile_of))
        images = {}
        for node, name, above in pictures:
            tile = tile_of.get(name)
            if tile is None:
                continue
            images[tile] = node
            pages = {page for role, page in above if role in (pyatspi.ROLE_PANEL, pyatspi.ROLE_PAGE_TAB)
                     and page in PAGES}
            checks.true("tile %d (%s) lies on the page that holds it" % (tile, name),
                        len(pages) == 1 and tile in PAGES[next(iter(pages))])
            checks.equal("tile %d's description at start" % tile, node.description, "")
            checks.equal("actions of tile %d" % tile, actions_of(node), [PRESS, SHOW])

        checks.equal("the page tabs", [name for _, name, _ in of_role(pyatspi.ROLE_PAGE_TAB)], list(PAGES))
        page_lists = of_role(pyatspi.ROLE_PAGE_TAB_LIST)
        checks.equal("page tab lists", len(page_lists), 1)
        page_control = page_lists[0][0]

        def page_in_front():
            fronts = [page_control.getChildAtIndex(index).name for index in range(page_control.childCount)
                      if page_control.getChildAtIndex(index).getState().contains(pyatspi.STATE_SELECTED)]
            return fronts[0] if len(fronts) == 1 else fronts

        # What a desktop reader needs to follow the focus: the window a frame under its caption, active; the
        # scroll boxes panels under names of their own (never frames, which a reader takes for windows); the
        # memos under their captions; every button with a Russian name.
        frames = of_role(pyatspi.ROLE_FRAME)
        checks.equal("frames", [name for _, name, _ in frames], ["Тарвена: справочник FOREX..."])
        checks.true("the window is active", bool(frames) and frames[0][0].getState().contains(pyatspi.STATE_ACTIVE))
        for name in ("Описание модели",) + tuple(PAGES):
            checks.true("a panel is named %r" % name, name in panels_named(tree, pyatspi))
        checks.equal("the memos' names", sorted(name for _, name, _ in of_role(pyatspi.ROLE_TEXT)),
                     sorted(("Распознование модели:", "Усиление/ослабление сигнала:", "Подтверждение модели:")))
        for _, name, _ in of_role(pyatspi.ROLE_PUSH_BUTTON):
            checks.true("the button %r has a Russian name" % name, bool(re.search("[а-яА-ЯёЁ]", name or "")))
        panels = {name for _, name, _ in of_role(pyatspi.ROLE_PANEL)}
        checks.true("the pages are panels under their captions", set(PAGES) <= panels)
        checks.true("the legend reads as its captions", {PAIR, TRANSITION, LINK} <= panels)
        labels = [(node, name) for node, name, _ in of_role(pyatspi.ROLE_LABEL)]
        for heading in HEADINGS:
            checks.true("a label reads %r" % heading, heading in {name for _, name in labels})
        # Only the pictures act: no label, panel or page offers an action.
        for role in (pyatspi.ROLE_LABEL, pyatspi.ROLE_PANEL):
            for node, name, _ in of_role(role):
                checks.equal("actions of %r" % name, actions_of(node), [])

        # The memos, top to bottom: text to read, none to edit.
        memos = [node for node, _, _ in of_role(pyatspi.ROLE_TEXT)]
        memos.sort(key=lambda memo: memo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y)
        checks.equal("memos", len(memos), 3)
        for index, memo in enumerate(memos, 1):
            interfaces = pyatspi.listInterfaces(memo)
            checks.true("memo %d offers its text" % index, "Text" in interfaces)
            checks.true("memo %d offers no editing" % index, "EditableText" not in interfaces)
            states = memo.getState()
            checks.true("memo %d is read-only" % index,
                        states.contains(pyatspi.STATE_READ_ONLY) and not states.contains(pyatspi.STATE_EDITABLE))

        def memo_texts():
            return [memo.queryText().getText(0, -1) for memo in memos]

        def label_names():
            return {node.name for node, _ in labels}

        def verify_selected(tile):
            entry = entries[tile]
            checks.equal("memo texts after clicking %d" % tile, memo_texts(),
                         [entry["recognition"], entry["strength"], entry["confirmation"]])
            shown = label_names()
            notes = "".join("\r" + line for line in entry["notes"])
            for what in ("title", "signal", "pairName"):
                checks.true("a label reads the %s of %d, %r" % (what, tile, entry[what]), entry[what] in shown)
            transition = entry["transitionName"] or "Нет"
            checks.true("a label reads the transition of %d, %r" % (tile, transition), transition in shown)
            if notes:
                checks.true("a label reads the notes of %d" % tile, notes in shown)
            marks = expected_marks(tile)
            for number, image in sorted(images.items()):
                checks.equal("description of tile %d after clicking %d" % (number, tile), image.description,
                             marks.get(number, ""))

        def verify_shown(tile, what):
            """Waits until the pane shows tile's entry (verify_selected says what it shows if it never does)."""
            expected = entries[tile]["recognition"]
            try:
                _wait(lambda: memo_texts()[0] == expected, 10, "%s to show" % what)
            except HarnessError:
                pass
            s.settle()
            verify_selected(tile)

        def select(tile):
            """Clicks a tile, then moves the pointer off the pictures, so that no tool-tip covers the pane."""
            s.click_tile(tile, REVERSAL_START)
            s.move_pointer(*NEUTRAL_POINT)
            verify_shown(tile, "the selection of %d" % tile)

        select(24)

        # A client that tries to write into a memo changes neither its text nor what it shows.
        before = memo_texts()
        shown = s.screenshot("memos-before")
        for index, memo in enumerate(memos, 1):
            try:
                memo.queryEditableText()
                checks.true("memo %d refuses an editable-text interface" % index, False)
            except NotImplementedError:
                pass
            for attempt in (lambda: Atspi.EditableText.insert_text(memo, 0, "abc", 3),
                            lambda: Atspi.EditableText.delete_text(memo, 0, 10),
                            lambda: Atspi.EditableText.set_text_contents(memo, "")):
                try:
                    attempt()
                except GLib.Error:
                    pass
        s.settle()
        checks.equal("memo texts after the attempts to edit them", memo_texts(), before)
        after = s.screenshot("memos-after")
        for index, memo in enumerate(memos, 1):
            box = memo.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
            area = (box.x, box.y, box.x + box.width, box.y + box.height)
            checks.true("memo %d shows what it showed before" % index,
                        shown.crop(area).tobytes() == after.crop(area).tobytes())

        # A second selection leaves no mark of the first one behind.
        select(22)
        checks.true("the first selection's title is gone", entries[24]["title"] not in label_names())

        # A picture's press action selects its model as a click does: on the page in front the window then
        # looks as after the click; on the pages behind it, which no click reaches, the pane and the marks
        # follow all the same, and the page in front stays.
        select(PRESSED_IN_VIEW)
        clicked = s.settled_screenshot("clicked-%d" % PRESSED_IN_VIEW)
        for tile in (PRESSED_IN_VIEW,) + PRESSED_BEHIND:
            select(24 if tile != 24 else 22)
            checks.true("tile %d's press action succeeds" % tile, images[tile].queryAction().doAction(0))
            verify_shown(tile, "the press on %d" % tile)
            checks.equal("the page in front after pressing tile %d" % tile, page_in_front(),
                         "Разворотные модели")
            if tile == PRESSED_IN_VIEW:
                pressed = s.settled_screenshot("pressed-%d" % tile)
                checks.true("the window after pressing tile %d looks as after clicking it" % tile,
                            pressed.tobytes() == clicked.tobytes())

        # A click leaves the focus on its page's box, which tells what was selected: the title and the signal.
        select(24)
        heard = []
        listener = Atspi.EventListener.new(lambda event: heard.append((event.type, event.detail1, event.source)))
        listener.register("object:state-changed:showing")
        listener.register("object:state-changed:visible")
        listener.register("focus:")

        def listen(seconds=1.0):
            deadline = time.monotonic() + seconds
            context = GLib.MainContext.default()
            while time.monotonic() < deadline:
                while context.iteration(False):
                    pass
                time.sleep(0.02)

        def showing(tile):
            return images[tile].getState().contains(pyatspi.STATE_SHOWING)

        boxes = {name: node for node, name, _ in of_role(pyatspi.ROLE_PANEL) if name in PAGES
                 and node.parent is not None and node.parent.getRole() != pyatspi.ROLE_PAGE_TAB}
        reversal = boxes.get("Разворотные модели")
        checks.true("the reversal page's box is there", reversal is not None)
        if reversal is not None:
            checks.true("the reversal page's box holds the focus", reversal.getState().contains(pyatspi.STATE_FOCUSED))
            checks.equal("what the focused box says of the selection", reversal.description,
                         "%s, Смысл: %s" % (entries[24]["title"], entries[24]["signal"]))
        # A second click on the focused page leaves the focus where it was, so no focus change tells of it:
        # the box raises its notice, which says the new selection.
        heard.clear()
        select(22)
        listen()
        notices = [source for kind, detail, source in heard
                   if kind.endswith("showing") and detail == 1 and source.getRole() == pyatspi.ROLE_NOTIFICATION]
        checks.equal("what the notice of a second click says", [notice.name for notice in notices],
                     ["%s, Смысл: %s" % (entries[22]["title"], entries[22]["signal"])])
        checks.true("the notice is the focused box's", bool(notices) and notices[0].parent == reversal)
        checks.true("the notice never shows on the screen",
                    bool(notices) and not notices[0].getState().contains(pyatspi.STATE_SHOWING))
        # End on the focused page scrolls it to its bottom: the last tiles come into view and say so, the
        # first ones leave it.
        checks.true("tile 67 is out of view at first", not showing(67))
        s.key("End")
        listen()
        checks.true("tile 67 shows after End", showing(67))
        checks.true("tile 18 no longer shows after End", not showing(18))
        checks.true("tile 67 told that it shows",
                    any(kind.endswith("showing") and detail == 1 and source.name == images[67].name
                        for kind, detail, source in heard))
        checks.true("tile 18 told that it no longer shows",
                    any(kind.endswith("showing") and detail == 0 and source.name == images[18].name
                        for kind, detail, source in heard))
        # A reader's library keeps the "visible" it first read unless told of its change: each tile that came
        # into view or left it tells that too.
        def tile_changes(state):
            return sorted({(source.name, detail) for kind, detail, source in heard
                           if kind.endswith(":" + state) and source.getRole() == pyatspi.ROLE_PUSH_BUTTON})

        changed = tile_changes("visible")
        checks.true("tile 67 told that it is visible", (images[67].name, 1) in changed)
        checks.true("tile 18 told that it is no longer visible", (images[18].name, 0) in changed)
        checks.equal("the tiles' changes of visible, as of showing", changed, tile_changes("showing"))
        # A request for the focus on a tile of a page behind brings that page in front and the tile into view.
        heard.clear()
        checks.true("tile 5 takes the request for the focus", images[5].queryComponent().grabFocus())
        listen()
        checks.equal("the page in front after the request on tile 5", page_in_front(), "Модели продолжения")
        # The page that came in front was made anew for readers: tile 5 is found again.
        renewed = [node for node, role, name, _ in walk(application)
                   if role == pyatspi.ROLE_PUSH_BUTTON and name == entries[5]["tileName"]]
        checks.true("tile 5 shows after the request",
                    len(renewed) == 1 and renewed[0].getState().contains(pyatspi.STATE_SHOWING))
        # Ctrl+Tab from the focused box turns to the next page, and the focus goes to its tab.
        heard.clear()
        s.key("ctrl+Tab")
        listen()
        checks.equal("the page in front after Ctrl+Tab", page_in_front(), "Разворотные модели")
        focused = [source for kind, _, source in heard if kind.startswith("focus")]
        checks.true("the focus went to the tab of the page in front",
                    bool(focused) and focused[-1].getRole() == pyatspi.ROLE_PAGE_TAB
                    and focused[-1].name == "Разворотные модели")
        # The page is made anew for readers before it shows: what it tells of its controls coming to show, it
        # tells of objects a reader can still ask about, none gone a moment later.
        raw = RawBus(s)
        came = {source.path for kind, detail, source in heard if kind.endswith("showing") and detail == 1}
        gone = []
        for path in sorted(came):
            try:
                raw.call(path, "org.a11y.atspi.Accessible", "GetRole", [])
            except GLib.Error:
                gone.append(path)
        checks.true("Ctrl+Tab told of controls coming to show: %d" % len(came), len(came) > 20)
        checks.equal("controls told of as coming to show that were gone at once", gone, [])
        listener.deregister("object:state-changed:showing")
        listener.deregister("object:state-changed:visible")
        listener.deregister("focus:")

        # The tabs say where each stands among them, as a reader says "2 of 3".
        for place, (tab, name, _) in enumerate(of_role(pyatspi.ROLE_PAGE_TAB), 1):
            attributes = tab.get_attributes()
            checks.equal("the place of the tab %r" % name, (attributes.get("posinset"), attributes.get("setsize")),
                         (str(place), str(len(PAGES))))

        # A request to show a tile scrolls its page to it and brings the page in front, and selects nothing:
        # the focus, the pane and the marks stay as they were. Objects of a page that comes in front are made
        # anew, so everything is found again by name after each request.
        s.key("Tab")
        listen()

        def now():
            return {(role, name): node for node, role, name, _ in walk(application)}

        def what_shows():
            found = walk(application)
            return {"focus": sorted((int(role), name) for node, role, name, _ in found
                                    if role != pyatspi.ROLE_FILLER and node.getState().contains(pyatspi.STATE_FOCUSED)),
                    "pane": (memo_texts(), sorted(name for _, role, name, _ in found if role == pyatspi.ROLE_LABEL)),
                    "marks": sorted((name, node.description) for node, role, name, _ in found
                                    if role == pyatspi.ROLE_PUSH_BUTTON)}

        def tile_node(tile):
            return now()[(pyatspi.ROLE_PUSH_BUTTON, entries[tile]["tileName"])]

        def request(tile, how):
            node = tile_node(tile)
            try:
                if how == "ScrollToPoint":
                    return Atspi.Component.scroll_to_point(node, Atspi.CoordType.WINDOW, 0, 0)
                return Atspi.Component.scroll_to(node, Atspi.ScrollType.ANYWHERE)
            except GLib.Error as error:
                return error.message

        before = what_shows()
        checks.equal("the focus before the requests to show tiles", before["focus"],
                     [(int(pyatspi.ROLE_TEXT), "Распознование модели:")])
        # Tile 18 scrolled out above by End, tile 67 out below once 18 is in view, tile 17 far down the
        # continuation page, which lies behind.
        for tile, how, page in ((18, "ScrollTo", "Разворотные модели"), (67, "ScrollToPoint", "Разворотные модели"),
                                (17, "ScrollTo", "Модели продолжения")):
            what = "%s on tile %d" % (how, tile)
            checks.true("tile %d is out of view before %s" % (tile, what),
                        not tile_node(tile).getState().contains(pyatspi.STATE_SHOWING))
            checks.equal("the answer to " + what, request(tile, how), True)
            listen()
            node = tile_node(tile)
            box = node.parent
            while box is not None and box.name != page:
                box = box.parent
            checks.equal("the page in front after " + what, page_in_front(), page)
            checks.true("tile %d shows after %s" % (tile, what), node.getState().contains(pyatspi.STATE_SHOWING))
            inner = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            outer = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) if box is not None else None
            checks.true("tile %d lies in its box after %s: %r in %r" % (tile, what, inner, outer),
                        outer is not None and inner.width > 0 and inner.height > 0
                        and outer.x <= inner.x and inner.x + inner.width <= outer.x + outer.width
                        and outer.y <= inner.y and inner.y + inner.height <= outer.y + outer.height)
            checks.equal("the focus, the pane and the marks after " + what, what_shows(), before)
        # What lies in no scroll box cannot be scrolled to.
        found = now()
        for role, name in ((pyatspi.ROLE_PAGE_TAB, "Help... "), (pyatspi.ROLE_FRAME, "Тарвена: справочник FOREX...")):
            try:
                answer = Atspi.Component.scroll_to(found[(role, name)], Atspi.ScrollType.ANYWHERE)
            except GLib.Error as error:
                answer = error.message
            checks.equal("the answer to ScrollTo on %r" % name, answer, False)
        checks.equal("the page in front after ScrollTo on what lies in no box", page_in_front(), "Модели продолжения")

        started = s.descendants()
    # The accessibility registry is no child of the session's processes; it ends shortly after its bus.
    deadline = time.monotonic() + 10
    left = sorted(set(alive(started) + processes_sharing(session.workdir)))
    while left and time.monotonic() < deadline:
        time.sleep(0.1)
        left = sorted(set(alive(started) + processes_sharing(session.workdir)))
    if left:
        subprocess.run(["ps", "-o", "pid,ppid,args", "-p", ",".join(str(pid) for pid in left)])
    checks.equal("processes of the session left running", left, [])
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
