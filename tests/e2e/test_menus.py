"""The client driven from its menus, buttons and dialogs against a real server: the server list,
the Join dialog by Alt+j, the Whois button, the help window and Exit by Alt+x."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import Rig, background, wait_for  # noqa: E402

TOLLIX = None
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

# Main-window places of what the test clicks (the layout of the main window).
FILE_MENU = (20, 13)
HELP_MENU = (304, 13)
FIRST_USER = (600, 43)
WHOIS_BUTTON = (600, 311)
CHAT_VIEW = (2, 57, 561, 396)   # inside the frame of the chat view: x, y, width, height


def differing(rig, box, screen=False):
    """How many pixels of the box differ from its most common colour (its background)."""
    rows = rig.pixel_rows(box, screen)
    paper = background(rows)
    return sum(1 for row in rows for pixel in row if pixel != paper)


class Menus(unittest.TestCase):
    def test_client_works_from_its_menus(self):
        with Rig(TOLLIX) as rig:
            folder = os.path.join(rig.folder, "run")
            os.makedirs(folder)
            for name in ("servers.lst", "help.txt"):
                shutil.copy(os.path.join(DATA, name), folder)
            rig.start_server()
            alice = rig.peer("alice")
            alice.join("#menus")   # alice opens the channel: she is its operator
            rig.start_client(["-l"], cwd=folder)
            rig.wait_window()

            # File / Select Server, then a click on the loopback line.
            rig.click(*FILE_MENU)
            rig.key("Down")
            rig.key("Return")
            lx, ly, lw, lh = rig.wait_window("Please select Server")
            self.assertEqual((lw, lh), (600, 400))
            rig.xdotool("mousemove", lx + 60, ly + 20, "click", "1")
            rig.wait_wire(r"^USER tollix localhost 127\.0\.0\.1 tollix\nNICK tollix\n")
            rig.wait_log(r"SERVER> :irc\.test 001 tollix ")
            wait_for(lambda: all(w[1] != "Please select Server" for w in rig.windows()), 10,
                     "the server list stays shown after the pick")

            # Alt+j, the channel completed after the "#", Enter.
            rig.move(300, 200)
            rig.key("alt+j")
            jx, jy, _, _ = rig.wait_window("Please enter channel")
            rig.xdotool("mousemove", jx + 250, jy + 22, "click", "1")
            rig.key("End")
            rig.type("menus")
            rig.key("Return")
            rig.wait_wire(r"\nJOIN #menus\n")
            rig.wait_log(r"SERVER> :irc\.test 366 tollix #menus ")
            wait_for(lambda: all(w[1] != "Please enter channel" for w in rig.windows()), 10,
                     "the Join dialog stays shown after Enter")

            # The Whois button with alice (an operator, so the first line) selected.
            rig.screenshot("menus-joined")
            before = differing(rig, CHAT_VIEW)
            rig.click(*FIRST_USER)
            rig.click(*WHOIS_BUTTON)
            rig.wait_wire(r"\nWHOIS alice \n")
            rig.wait_log(r"SERVER> :irc\.test 318 tollix alice ")
            wait_for(lambda: differing(rig, CHAT_VIEW) > before + 500, 10,
                     "the WHOIS lines never appeared in the chat view")
            rig.screenshot("menus-whois")

            # Help opens a window of its own that shows help.txt.
            rig.click(*HELP_MENU)
            help_window = wait_for(lambda: [w for w in rig.windows() if w[2][2:] == (970, 460)], 10,
                                   "no help window appeared")
            hx, hy, _, _ = help_window[0][2]
            text_area = (hx + 12, hy + 22, 956, 431)
            wait_for(lambda: differing(rig, text_area, screen=True) > 5000, 10,
                     "the help window shows no text")
            rig.screenshot("menus-help")

            # Exit: the QUIT line reaches the server, then the client ends with status 0.
            rig.move(300, 480)
            rig.key("alt+x")
            self.assertEqual(rig.wait_exit(10), 0)
            rig.wait_wire(r"\nQUIT : using IRC-client Tollix 1\.0 with DOS \n$")
            # ngircd passes the message on in quotes, InspIRCd as it is.
            alice.expect(r"^:tollix!\S+ QUIT :.*using IRC-client Tollix 1\.0 with DOS")


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
