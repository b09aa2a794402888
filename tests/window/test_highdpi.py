"""The real window at device pixel ratio 2 on a 2560 x 1600 screen: the layout doubled in device pixels, and
each tile picture drawn from its GIF scaled once to 256 x 256, not blown up from a 128 px copy."""

import os
import sys

from PIL import Image, ImageChops, ImageStat

from harness import PAIR, REVERSAL_START, SKY_BLUE, Checks, Session, frame_faults, picture_file, tile_point

PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pictures")
RATIO = 2
# The docked pictures of the reversal page that show whole at its start: its first three rows below the top.
WHOLE_AT_START = range(21, 30)
DOCKED = 128


def device(point):
    return tuple(RATIO * value for value in point)


def over_frame(picture):
    """A picture with its transparent pixels showing the unmarked frame's colour."""
    ground = Image.new("RGBA", picture.size, SKY_BLUE + (255,))
    ground.alpha_composite(picture)
    return ground.convert("RGB")


def difference(a, b):
    """The mean difference of two images' grey levels, 0 to 255."""
    return ImageStat.Stat(ImageChops.difference(a, b).convert("L")).mean[0]


def main(program):
    checks = Checks()
    with Session(program, screen="2560x1600x24", env={"QT_SCALE_FACTOR": str(RATIO)}) as s:
        checks.equal("client size in device pixels", s.client_geometry()[2:], (1808, 1092))
        checks.equal("outer top-left corner in device pixels", s.outer_position(), (420, 266))
        shot = s.screenshot("scale-2")

        # The layout lies where it lies at 96 dpi, twice as far: each frame's clear strip, the silver between
        # columns, and the detail pane's border beside the page control.
        for tile in WHOLE_AT_START:
            checks.equal("tile %d's frame" % tile, shot.getpixel(device(tile_point(tile, REVERSAL_START, 5, 65))),
                         SKY_BLUE)
        checks.equal("frames where the table has them, in device pixels",
                     frame_faults(shot, range(18, 68), REVERSAL_START, RATIO), [])
        # The detail pane's sunken border, darker then darkest, in device columns 882 and 883, between the page
        # control's lighter frame and the pane's face.
        face = shot.getpixel(device((443, 300)))
        grey = [shot.getpixel((x, 600))[0] for x in (881, 882, 883)]
        checks.true("the detail pane's border starts at device column 882: %s" % grey,
                    grey[0] > grey[1] > grey[2] and shot.getpixel((884, 600)) == face)

        size = RATIO * DOCKED
        for tile in WHOLE_AT_START:
            left, top = device(tile_point(tile, REVERSAL_START, 1, 1))
            shown = shot.crop((left, top, left + size, top + size))
            stored = Image.open(os.path.join(PICTURES, picture_file(tile))).convert("RGBA")
            once = over_frame(stored.resize((size, size), Image.BILINEAR))
            ways_twice = [over_frame(stored.resize((DOCKED, DOCKED), first).resize((size, size), second))
                          for first in (Image.BOX, Image.BILINEAR) for second in (Image.NEAREST, Image.BILINEAR)]
            off_once = difference(shown, once)
            off_twice = min(difference(shown, way) for way in ways_twice)
            checks.true("tile %d shows its GIF scaled once to %d px (off by %.2f)" % (tile, size, off_once),
                        off_once < 0.8)
            checks.true("tile %d is far from a %d px copy blown up (%.2f against %.2f)"
                        % (tile, DOCKED, off_twice, off_once), off_twice > 3 * off_once)

        # A click lands where the picture is drawn.
        s.click(*device(tile_point(22, REVERSAL_START)))
        shot = s.screenshot("scale-2-after-22")
        for tile in (22, 23):
            checks.equal("tile %d marked after a click" % tile,
                         shot.getpixel(device(tile_point(tile, REVERSAL_START, 5, 65))), PAIR)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
