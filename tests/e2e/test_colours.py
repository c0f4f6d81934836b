"""A peer's message with mIRC colour codes and ANSI sequences shows in colour in the chat view."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import Rig, wait_for  # noqa: E402

TOLLIX = None

COMMAND_LINE = (100, 480)
CHAT_VIEW = (3, 58, 559, 394)  # inside the chat view's frame, in main-window coordinates

BRIGHT_RED = b"\xff\x40\x40"    # mIRC 4 is ESC[91m: 0xFF000000 drawn brightened
GREEN = b"\x00\xbb\x00"         # mIRC 3 is ESC[32m
BLACK = b"\x00\x00\x00"         # mIRC's default background 1 is ESC[40m, filled behind the text
BRIGHT_GREEN = b"\x40\xfb\x40"  # ESC[32;1m from the peer: bold and brightened
UNDERLINE_BLUE = b"\x00\x00\xbb"


def colour_counts(rig, name, colours):
    """How many pixels of the chat view have each colour, in a fresh screenshot."""
    shot = rig.screenshot(name)
    ox, oy = rig.geometry[0], rig.geometry[1]
    x, y, width, height = CHAT_VIEW
    raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (width, height, ox + x, oy + y),
                          "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=20).stdout
    pixels = [raw[i:i + 3] for i in range(0, len(raw), 3)]
    return {colour: pixels.count(colour) for colour in colours}


class Colours(unittest.TestCase):
    def test_peer_message_in_colour(self):
        colours = (BRIGHT_RED, GREEN, BLACK, BRIGHT_GREEN, UNDERLINE_BLUE)
        with Rig(TOLLIX) as rig:
            rig.start_server()
            alice = rig.peer("alice")
            alice.send("JOIN #test")
            alice.expect(r" 366 alice #test ")
            rig.start_client(["-s", "127.0.0.1", "-l"])
            rig.wait_log(r"SERVER> :irc\.test 001 tollix ")
            rig.wait_window()
            rig.click(*COMMAND_LINE)
            rig.type("/join #test")
            rig.key("Return")
            rig.wait_log(r"SERVER> :irc\.test 366 tollix #test ")

            before = colour_counts(rig, "colours-before", colours)

            alice.send("PRIVMSG #test :\x034red words\x0f then \x033green words\x0f plain")
            alice.send("PRIVMSG #test :\x1b[32;1mbright green\x1b[0m and \x1b[4;34munderlined blue")
            rig.wait_log(r"SERVER> :alice!\S+ PRIVMSG #test :\x1b\[32;1mbright")

            def coloured():
                counts = colour_counts(rig, "colours-poll", colours)
                return counts if all(counts[c] - before[c] > 8 for c in colours) else None
            counts = wait_for(coloured, 10, "the chat view never showed every colour: %r, before %r"
                              % (colour_counts(rig, "colours-poll", colours), before))
            rig.screenshot("colours")
            self.assertGreater(counts[BLACK] - before[BLACK], 200, "the background fill behind the red words")
            self.assertTrue(rig.alive())


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
