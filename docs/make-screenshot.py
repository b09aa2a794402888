"""Makes docs/screenshot.png, the README's picture of the program: the window under Xvfb after a click on a
tile, so that the detail pane is filled and the tiles of the model's relations are marked.

    make screenshot, or PYTHONPATH=tests/harness TARVENA_TILE_TABLE=build/tests/support/tile-table.json
    /usr/bin/python3 docs/make-screenshot.py [PROGRAM]      (PROGRAM defaults to build/tarvena)
"""

import os
import sys

from harness import Session

HERE = os.path.dirname(os.path.abspath(__file__))
# Tile 24, "Две взлетевшие вороны", on the reversal page shown at start. Its related model, tile 25, stands beside
# it, so both marks are on the page.
TILE = 24


def main(program):
    with Session(program) as s:
        s.click_tile(TILE)
        # Move the pointer off the tiles, so that no tool-tip covers the picture.
        s.move_pointer(900, 540)
        s.settle(1.0)
        s.screenshot().save(os.path.join(HERE, "screenshot.png"), optimize=True)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "tarvena"))
