"""A screen reader's text requests on the memos, through AT-SPI from the running program: every boundary at
both ends of each memo's text and beyond them, each answered at once and right, then a long seeded run of
random requests after which the window still answers a click.
"""

import random
import sys
import time

from harness import Checks, HarnessError, _wait
from test_atspi import NEUTRAL_POINT, REVERSAL_START, AccessibleSession, connect, read_catalogue, walk

BOUNDARIES = {"char": 0, "word start": 1, "word end": 2, "sentence start": 3, "sentence end": 4,
              "line start": 5, "line end": 6}
# A reply takes about a millisecond; one that takes a second means the program's event loop is stuck.
ANSWER_LIMIT = 1.0
# How long the client waits for a reply at all, so that a stuck program fails the test instead of holding it.
REPLY_TIMEOUT_MS = 5000
SEED = 16
RANDOM_CALLS = 3000
HUGE = 2 ** 31 - 1
FIELDS = ("recognition", "strength", "confirmation")


class Stuck(Exception):
    pass


def main(program):
    checks = Checks()
    entries = read_catalogue()
    with AccessibleSession(program) as s:
        import pyatspi
        from gi.repository import Atspi, GLib

        Atspi.set_timeout(REPLY_TIMEOUT_MS, 15000)
        application = connect(s)
        memos = [node for node, role, _, _ in walk(application) if role == pyatspi.ROLE_TEXT]
        memos.sort(key=lambda memo: memo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y)
        checks.equal("memos", len(memos), 3)

        def texts():
            return [memo.queryText().getText(0, -1) for memo in memos]

        def select(tile):
            s.click_tile(tile, REVERSAL_START)
            s.move_pointer(*NEUTRAL_POINT)
            expected = [entries[tile][field] for field in FIELDS]
            try:
                _wait(lambda: texts() == expected, 10, "the selection of %d to show" % tile)
            except HarnessError:
                pass
            checks.equal("memo texts after clicking %d" % tile, texts(), expected)
            return expected

        def timed(what, call):
            """A request's reply; a request answered late, or never, fails the check and ends the run."""
            started = time.monotonic()
            try:
                result = call()
            except GLib.Error as error:
                result = error
            elapsed = time.monotonic() - started
            if elapsed >= ANSWER_LIMIT:
                checks.true("%s answered within a second, not after %.1f s: %s" % (what, elapsed, result), False)
                raise Stuck()
            if isinstance(result, GLib.Error) and "reply" in result.message:
                checks.true("%s answered: %s" % (what, result.message), False)
                raise Stuck()
            return result

        full = select(24)
        try:
            # The ends of each text and just beyond them, for every boundary: what is read is a piece of the
            # memo's text, the piece at an offset holds it, and its neighbours touch it.
            for index, (memo, whole) in enumerate(zip(memos, full), 1):
                text = memo.queryText()
                n = len(whole)
                checks.equal("memo %d's character count" % index, text.characterCount, n)
                for name, boundary in BOUNDARIES.items():
                    for offset in (0, n - 1, n, n + 1):
                        where = "memo %d, %s at %d" % (index, name, offset)
                        at = timed(where, lambda: text.getTextAtOffset(offset, boundary))
                        before = timed(where + " (before)", lambda: text.getTextBeforeOffset(offset, boundary))
                        after = timed(where + " (after)", lambda: text.getTextAfterOffset(offset, boundary))
                        for what, (piece, start, end) in (("at", at), ("before", before), ("after", after)):
                            if start != -1:
                                checks.equal("%s: the piece %s is the text's own" % (where, what), piece,
                                             whole[start:end])
                        piece, start, end = at
                        if offset > n:
                            checks.equal(where + ": nothing past the end", at, ("", -1, -1))
                            checks.equal(where + ": nothing before past the end", before[1:], (-1, -1))
                            checks.equal(where + ": nothing after past the end", after[1:], (-1, -1))
                            continue
                        if boundary == BOUNDARIES["char"] and offset == n:
                            checks.equal(where + ": no character after the last", at, ("", n, n))
                        else:
                            checks.true("%s: the piece %r holds the offset" % (where, at),
                                        start <= offset < end or (offset == n and end == n and start < n))
                        checks.equal(where + ": the piece before ends where it starts",
                                     before[2], start if start > 0 else -1)
                        # After the last character stands the empty piece at the count.
                        last = n if boundary == BOUNDARIES["char"] else n - 1
                        checks.equal(where + ": the piece after starts where it ends",
                                     after[1], end if end <= last and start < n else -1)

            # A long run of random requests of every kind, offsets within and around the texts and far beyond.
            chance = random.Random(SEED)

            def any_offset(n):
                return chance.choice((chance.randint(-3, n + 3), chance.randint(-3, n + 3), chance.randint(0, n),
                                      HUGE, -HUGE - 1, -1))

            def near_offset(n):
                return chance.randint(-3, n + 3)

            def request(memo, whole):
                text = memo.queryText()
                n = len(whole)
                kind = chance.randrange(12)
                if kind < 3:
                    offset = any_offset(n)
                    boundary = chance.choice(list(BOUNDARIES.values()))
                    ask = (text.getTextAtOffset, text.getTextBeforeOffset, text.getTextAfterOffset)[kind]
                    piece, start, end = ask(offset, boundary)
                    return start == -1 or piece == whole[start:end]
                if kind == 3:
                    start, end = sorted((any_offset(n), any_offset(n)))
                    piece = text.getText(start, end)
                    return not (0 <= start <= end <= n) or piece == whole[start:end]
                if kind == 4:
                    text.getCharacterExtents(any_offset(n), chance.choice((pyatspi.DESKTOP_COORDS,
                                                                           pyatspi.WINDOW_COORDS)))
                elif kind == 5:
                    # Within the text and a little beyond: past it Qt's own bridge asks for every offset of the
                    # range one by one, however far it reaches.
                    start = near_offset(n)
                    text.getRangeExtents(start, start + chance.randint(0, n + 3), pyatspi.DESKTOP_COORDS)
                elif kind == 6:
                    box = memo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    text.getOffsetAtPoint(box.x + chance.randint(-20, box.width + 20),
                                          box.y + chance.randint(-20, box.height + 20), pyatspi.DESKTOP_COORDS)
                elif kind == 7:
                    text.setSelection(chance.randint(-1, 1), any_offset(n), any_offset(n))
                elif kind == 8:
                    text.addSelection(any_offset(n), any_offset(n))
                elif kind == 9:
                    text.removeSelection(chance.randint(-1, 1))
                    text.getNSelections()
                    text.getSelection(0)
                elif kind == 10:
                    text.setCaretOffset(any_offset(n))
                    return 0 <= text.caretOffset <= n
                else:
                    text.getAttributeRun(any_offset(n), chance.random() < 0.5)
                    text.getCharacterAtOffset(any_offset(n))
                return True

            wrong = []
            for call in range(RANDOM_CALLS):
                index = chance.randrange(3)
                answer = timed("random request %d" % call, lambda: request(memos[index], full[index]))
                if answer is False:
                    wrong.append(call)
            checks.equal("random requests answered with something else than the memo's text", wrong, [])
            checks.true("the program still runs after the random requests", s.app.poll() is None)
            # The window still answers a click, and the memos the client played with show the new texts.
            select(22)
            s.screenshot("after-random-requests")
        except Stuck:
            pass
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
