"""Calls over the accessibility bus that no screen reader should send, from a plain client to the running
program: changes to the read-only memos' text, arguments left out, one too many or of other types, ranges far
beyond a text and a method Qt never answers. Each is answered at once with an error, the memos keep their
text, the clipboard keeps what another client put there, the program runs on, and the calls a screen reader
does send are answered as before.
"""

import sys
import time

from harness import Checks, HarnessError, _wait
from test_atspi import PRESS, AccessibleSession, RawBus, actions_of, connect, walk

# A reply takes about a millisecond; one that takes a second means the program's event loop is stuck.
ANSWER_LIMIT = 1.0
# How long the client waits for a reply at all, so that a stuck program fails the test instead of holding it.
REPLY_TIMEOUT_MS = 5000
HUGE = 2 ** 31 - 1
CLIPBOARD_MARK = "текст другого клиента"
EDITABLE = "org.a11y.atspi.EditableText"
ACCESSIBLE, COMPONENT, ACTION, TEXT, VALUE = ("org.a11y.atspi." + name for name in ("Accessible", "Component", "Action",
                                                                                     "Text", "Value"))
PROPERTIES = "org.freedesktop.DBus.Properties"


def main(program):
    checks = Checks()
    with AccessibleSession(program) as s:
        import gi
        import pyatspi

        gi.require_version("Gdk", "3.0")
        gi.require_version("Gtk", "3.0")
        from gi.repository import Atspi, Gdk, Gio, GLib, Gtk

        Atspi.set_timeout(REPLY_TIMEOUT_MS, 15000)
        application = connect(s)
        tree = walk(application)
        memos = [node for node, role, _, _ in tree if role == pyatspi.ROLE_TEXT]
        checks.equal("memos", len(memos), 3)
        tile = next(node for node, _, _, _ in tree if PRESS in actions_of(node))
        scroll_bar = next(node for node, role, _, _ in tree if role == pyatspi.ROLE_SCROLL_BAR)

        def memo_texts():
            return [memo.queryText().getText(0, -1) for memo in memos]

        def shown_after_click(tile_number, before):
            s.click_tile(tile_number)
            try:
                return _wait(lambda: memo_texts() != before and all(memo_texts()) and memo_texts(), 10,
                             "the texts of %d" % tile_number)
            except HarnessError:
                return memo_texts()

        texts = shown_after_click(22, None)
        checks.true("the memos show a model's texts", all(texts))

        # Another client owns the clipboard; no call below may take it over.
        Gtk.init_check(None)
        clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
        clipboard.set_text(CLIPBOARD_MARK, -1)

        raw = RawBus(s, REPLY_TIMEOUT_MS)
        memo, length = memos[0].path, len(texts[0])
        i, u, text = (lambda value: GLib.Variant("i", value)), (lambda value: GLib.Variant("u", value)), (
            lambda value: GLib.Variant("s", value))

        def ask(what, path, interface, method, arguments):
            """The reply's values, or the name of the error; a late answer or none fails the check."""
            started = time.monotonic()
            try:
                result = raw.call(path, interface, method, arguments)
            except GLib.Error as error:
                result = Gio.DBusError.get_remote_error(error) or error.message
            elapsed = time.monotonic() - started
            checks.true("%s answered within a second, not after %.1f s" % (what, elapsed), elapsed < ANSWER_LIMIT)
            return result

        def refused(what, path, interface, method, arguments):
            result = ask(what, path, interface, method, arguments)
            checks.true("%s refused with an error, not answered %r" % (what, result),
                        isinstance(result, str) and result.startswith("org.freedesktop.DBus.Error."))
            alive = s.app.poll() is None
            checks.true("the program runs on after " + what, alive)
            return alive

        # Every change to a memo's text, and the copy to the clipboard, which the memos do not offer either.
        edits = [
            ("SetTextContents", [text("новый текст")]),
            ("InsertText", [i(0), text("вставка"), i(7)]),
            ("InsertText with a huge length", [i(0), text("x"), i(HUGE)]),
            ("DeleteText", [i(0), i(length)]),
            ("CutText", [i(0), i(length)]),
            ("CutText to a negative end", [i(0), i(-HUGE - 1)]),
            ("CopyText", [i(0), i(length)]),
            ("PasteText", [i(0)]),
        ]
        # Calls of the wrong shape on each kind of object, and ranges the bridge would walk offset by offset.
        malformed = [
            ("GetChildAtIndex with no index", RawBus.ROOT, ACCESSIBLE, "GetChildAtIndex", []),
            ("GetChildAtIndex with a string", memo, ACCESSIBLE, "GetChildAtIndex", [text("0")]),
            ("GetExtents with no coordinate type", memo, COMPONENT, "GetExtents", []),
            ("Contains with one coordinate", memo, COMPONENT, "Contains", [i(0)]),
            ("GetAccessibleAtPoint with strings", tile.path, COMPONENT, "GetAccessibleAtPoint",
             [text("x"), text("y"), text("z")]),
            ("Action.GetDescription with no index", tile.path, ACTION, "GetDescription", []),
            ("Action.DoAction with one argument too many", tile.path, ACTION, "DoAction", [i(0), i(1)]),
            ("Properties.Get with no property", memo, PROPERTIES, "Get", [text(ACCESSIBLE)]),
            ("Properties.Get of an interface the memo lacks", memo, PROPERTIES, "Get", [text(EDITABLE), text("x")]),
            ("Value.SetCurrentValue called as a method", scroll_bar.path, VALUE, "SetCurrentValue",
             [GLib.Variant("d", 0.0)]),
            ("Properties.GetAll", memo, PROPERTIES, "GetAll", [text(ACCESSIBLE)]),
            ("Properties.GetAll with nothing", tile.path, PROPERTIES, "GetAll", []),
            ("Text.GetRangeExtents to 2^31 - 1", memo, TEXT, "GetRangeExtents", [i(0), i(HUGE), u(0)]),
            ("Text.GetRangeExtents from -2^31", memo, TEXT, "GetRangeExtents", [i(-HUGE - 1), i(length), u(0)]),
            ("Component.ScrollTo with no scroll type", tile.path, COMPONENT, "ScrollTo", []),
            ("Component.ScrollTo of a scroll type there is not", tile.path, COMPONENT, "ScrollTo", [u(7)]),
            ("Component.ScrollToPoint of a coordinate type there is not", tile.path, COMPONENT, "ScrollToPoint",
             [u(3), i(0), i(0)]),
            ("Text.GetBoundedRanges", memo, TEXT, "GetBoundedRanges",
             [i(0), i(0), i(HUGE), i(HUGE), u(0), u(0), u(0)]),
        ]
        for name, arguments in edits:
            method = name.split()[0]
            if not refused("EditableText." + name, memo, EDITABLE, method, arguments):
                break
        else:
            for what, path, interface, method, arguments in malformed:
                if not refused(what, path, interface, method, arguments):
                    break

        if s.app.poll() is None:
            checks.equal("the memos' texts after the calls", memo_texts(), texts)
            checks.equal("the clipboard after the calls", clipboard.wait_for_text(), CLIPBOARD_MARK)
            interfaces = ask("GetInterfaces", memo, ACCESSIBLE, "GetInterfaces", [])
            checks.true("the memo offers text and no editable text: %r" % (interfaces,),
                        TEXT in interfaces[0] and EDITABLE not in interfaces[0])
            # What a screen reader asks is answered as before.
            checks.equal("the root's first child", ask("GetChildAtIndex", RawBus.ROOT, ACCESSIBLE,
                                                       "GetChildAtIndex", [i(0)])[0][0], raw.name)
            checks.equal("a memo's character count",
                         ask("Get", memo, PROPERTIES, "Get", [text(TEXT), text("CharacterCount")]), (length,))
            for end in (length, -1):
                box = ask("GetRangeExtents", memo, TEXT, "GetRangeExtents", [i(0), i(end), u(0)])
                checks.true("the extents of the whole text to %d: %r" % (end, box),
                            isinstance(box, tuple) and box[2] > 0 and box[3] > 0)
            checks.equal("a tile's action", ask("GetName", tile.path, ACTION, "GetName", [i(0)]), (PRESS,))
            description = ask("Introspect", tile.path, "org.freedesktop.DBus.Introspectable", "Introspect", [])[0]
            checks.true("a tile's description offers the requests to show it",
                        '<method name="ScrollTo">' in description and '<method name="ScrollToPoint">' in description)
            checks.true("a scroll bar's value", isinstance(
                ask("Get", scroll_bar.path, PROPERTIES, "Get", [text(VALUE), text("CurrentValue")])[0], float))
            checks.true("the program still runs", s.app.poll() is None)
            # The window still answers a click.
            checks.true("the memos show the next model's texts", shown_after_click(24, texts) != texts)
            # A request to show each object in turn, the boxes' own views, contents and scroll bars among them:
            # what is placed in a box comes into view, the rest cannot be scrolled to, and the program runs on.
            answers = set()
            for node, _, _, _ in tree:
                answer = ask("ScrollTo", node.path, COMPONENT, "ScrollTo", [u(6)])
                answers.add(answer if isinstance(answer, tuple) else "error")
                if s.app.poll() is not None:
                    break
            checks.true("the program runs on after a request to show each object", s.app.poll() is None)
            checks.true("requests to show were answered true and false: %r" % answers,
                        {(True,), (False,)} <= answers)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
