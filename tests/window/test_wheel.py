"""The wheel in the running program: the page whose tile was clicked follows it, by 12 px a notch on the
reversal page and 6 px on the continuation page, Alt held or not; measured on screenshots."""

import sys

from harness import PAGE_TAB_CENTRES, REVERSAL_START, Checks, Session, frame_faults, vertical_shift


def turns(s, button, alt=False):
    with s.settling():
        if alt:
            s.xdotool("keydown", "alt")
        s.xdotool("click", str(button))
        if alt:
            s.xdotool("keyup", "alt")


def main(program):
    checks = Checks()
    with Session(program) as s:
        # The page moves as a whole only if its frames stand where they are aimed at.
        checks.equal("reversal frames at start", frame_faults(s.settled_screenshot(), range(18, 30), REVERSAL_START), [])
        s.click_tile(27)
        # Keep the pointer over the detail pane: the page follows the focus, not the pointer.
        s.move_pointer(700, 500)
        for alt in (False, True):
            before = s.settled_screenshot()
            turns(s, 4, alt)  # one notch away from the user
            after = s.settled_screenshot(differs_from=before)
            checks.equal("reversal page, one notch away%s" % (" with Alt" if alt else ""),
                         vertical_shift(before, after), 12)
            turns(s, 5, alt)  # one notch towards the user
            back = s.settled_screenshot(differs_from=after)
            checks.equal("reversal page, one notch towards%s" % (" with Alt" if alt else ""),
                         vertical_shift(after, back), -12)

        s.click(*PAGE_TAB_CENTRES["continuation"])
        s.click_tile(15)
        s.move_pointer(700, 500)
        before = s.settled_screenshot()
        turns(s, 4)
        after = s.settled_screenshot("continuation-up", differs_from=before)
        checks.equal("continuation page, one notch away", vertical_shift(before, after), 6)
        turns(s, 5)
        back = s.settled_screenshot(differs_from=after)
        checks.equal("continuation page, one notch towards", vertical_shift(after, back), -6)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
