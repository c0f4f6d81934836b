"""The client driven from its menus, buttons and dialogs against ngircd: the server list,
the Join dialog by Alt+j, the Whois button, the help window and Exit by Alt+x."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import Rig, wait_for  # noqa: E402

TOLLIX = None
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

# Main-window places of what the test clicks (the layout of the main window).
FILE_MENU = (20, 13)
HELP_MENU = (304, 13)
FIRST_USER = (600, 43)
WHOIS_BUTTON = (600, 311)
CHAT_VIEW = (2, 57, 561, 396)   # inside the frame of the chat view: x, y, width, height


def pixels(shot, box):
    """The RGB triples of a screen box of a screenshot."""
    x, y, width, height = box
    ppm = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "ppm:-"],
                         capture_output=True, check=True, timeout=20).stdout
    # P6 header: magic, width, height, maximum value, each followed by one white space.
    fields = ppm.split(maxsplit=4)
    data = fields[4]
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


def differing(shot, box):
    """How many pixels of the box differ from its most common colour (its background)."""
    values = pixels(shot, box)
    background = max(set(values), key=values.count)
    return sum(1 for value in values if value != background)


class Menus(unittest.TestCase):
    def test_client_works_from_its_menus(self):
        with Rig(TOLLIX) as rig:
            folder = os.path.join(rig.folder, "run")
            os.makedirs(folder)
            for name in ("servers.lst", "help.txt"):
                shutil.copy(os.path.join(DATA, name), folder)
            rig.start_server()
            alice = rig.peer("alice")
            alice.send("JOIN #menus")   # alice opens the channel: she is its operator
            alice.expect(r" 366 alice #menus ")
            rig.start_client(["-l"], cwd=folder)
            ox, oy, _, _ = rig.wait_window()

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
            chat = (ox + CHAT_VIEW[0], oy + CHAT_VIEW[1], CHAT_VIEW[2], CHAT_VIEW[3])
            before = differing(rig.screenshot("menus-joined"), chat)
            rig.click(*FIRST_USER)
            rig.click(*WHOIS_BUTTON)
            rig.wait_wire(r"\nWHOIS alice \n")
            rig.wait_log(r"SERVER> :irc\.test 318 tollix alice ")
            wait_for(lambda: differing(rig.screenshot("menus-whois"), chat) > before + 500, 10,
                     "the WHOIS lines never appeared in the chat view")

            # Help opens a window of its own that shows help.txt.
            rig.click(*HELP_MENU)
            help_window = wait_for(lambda: [w for w in rig.windows() if w[2][2:] == (970, 460)], 10,
                                   "no help window appeared")
            hx, hy, _, _ = help_window[0][2]
            text_area = (hx + 12, hy + 22, 956, 431)
            wait_for(lambda: differing(rig.screenshot("menus-help"), text_area) > 5000, 10,
                     "the help window shows no text")

            # Exit: the QUIT line reaches the server, then the client ends with status 0.
            rig.move(300, 480)
            rig.key("alt+x")
            self.assertEqual(rig.wait_exit(10), 0)
            rig.wait_wire(r"\nQUIT : using IRC-client Tollix 1\.0 with DOS \n$")
            # ngircd passes the message on in quotes.
            alice.expect(r"^:tollix!\S+ QUIT :.*using IRC-client Tollix 1\.0 with DOS")


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
