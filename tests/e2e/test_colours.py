"""A peer's message with mIRC colour codes and ANSI sequences shows in colour in the chat view."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import Rig, wait_for  # noqa: E402

TOLLIX = None

CHAT_VIEW = (3, 58, 559, 394)  # inside the chat view's frame, in main-window coordinates

BRIGHT_RED = (0xff, 0x40, 0x40)    # mIRC 4 is ESC[91m: 0xFF000000 drawn brightened
GREEN = (0x00, 0xbb, 0x00)         # mIRC 3 is ESC[32m
BLACK = (0x00, 0x00, 0x00)         # mIRC's default background 1 is ESC[40m, filled behind the text
BRIGHT_GREEN = (0x40, 0xfb, 0x40)  # ESC[32;1m from the peer: bold and brightened
UNDERLINE_BLUE = (0x00, 0x00, 0xbb)


def colour_counts(rig, colours):
    """How many pixels of the chat view have each colour now."""
    counts = dict.fromkeys(colours, 0)
    for row in rig.pixel_rows(CHAT_VIEW):
        for pixel in row:
            if pixel in counts:
                counts[pixel] += 1
    return counts


class Colours(unittest.TestCase):
    def test_peer_message_in_colour(self):
        colours = (BRIGHT_RED, GREEN, BLACK, BRIGHT_GREEN, UNDERLINE_BLUE)
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, = rig.join_with_peers("#test", ["alice"])

            before = colour_counts(rig, colours)

            alice.send("PRIVMSG #test :\x034red words\x0f then \x033green words\x0f plain")
            alice.send("PRIVMSG #test :\x1b[32;1mbright green\x1b[0m and \x1b[4;34munderlined blue")
            rig.wait_log(r"SERVER> :alice!\S+ PRIVMSG #test :\x1b\[32;1mbright")

            def coloured():
                counts = colour_counts(rig, colours)
                return counts if all(counts[c] - before[c] > 8 for c in colours) else None
            counts = wait_for(coloured, 10, lambda: "the chat view never showed every colour: %r, before %r"
                              % (colour_counts(rig, colours), before))
            rig.screenshot("colours")
            self.assertGreater(counts[BLACK] - before[BLACK], 200, "the background fill behind the red words")
            self.assertTrue(rig.alive())


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
