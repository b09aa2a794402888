"""The window as a user meets it: caption, place and size, the size limits, the title bar, and closing."""

import sys

from harness import TITLE, Checks, Session


def main(program, env=None):
    """env: more variables for the program, which it starts with."""
    checks = Checks()
    with Session(program, env=env) as s:
        checks.true("caption is %r" % TITLE, ('"%s"' % TITLE) in s.property("_NET_WM_NAME"))
        checks.equal("outer top-left corner", s.outer_position(), (210, 133))
        checks.equal("client size at start", s.client_geometry()[2:], (904, 546))

        # No minimise and no maximise: the Motif hints' function and decoration bits say so.
        hints = s.property("_MOTIF_WM_HINTS")
        values = [int(v, 0) for v in hints.split("=")[1].split(",")]
        flags, functions, decorations = values[0], values[1], values[2]
        minimize, maximize, close = 8, 16, 32
        checks.true("function hints given", flags & 1)
        checks.true("functions allow close", functions & close)
        checks.true("functions allow no minimise", not functions & minimize)
        checks.true("functions allow no maximise", not functions & maximize)
        if flags & 2:
            checks.true("decorations show no minimise button", not decorations & 32)
            checks.true("decorations show no maximise button", not decorations & 64)

        for requested, kept in [((1200, 300), (904, 546)), ((904, 700), (904, 700)), ((700, 2000), (904, 878)),
                                ((904, 546), (904, 546))]:
            s.resize(*requested)
            checks.equal("client size after asking for %dx%d" % requested, s.client_geometry()[2:], kept)

        s.screenshot("start")
        # The window manager's close key ends the program at once, with status 0.
        s.xdotool("windowactivate", "--sync", s.window, check=False)
        s.key("alt+F4")
        status = s.wait_for_exit()
        checks.equal("exit status after closing", status, 0)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
