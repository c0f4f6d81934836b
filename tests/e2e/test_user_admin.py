"""The user list as a user sees it against a real server: op, deop, voice and devoice from
the User admin menu, a peer's nick change and the client's own "/nick"."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import COMMAND_LINE, Rig, ink_runs, wait_for  # noqa: E402

TOLLIX = None

USER_LIST = (573, 36, 124, 252)  # inside the user list's frame, in main-window coordinates
CHANNEL = "#admin"

# The palette colours of the user list's lines; the plain text colour is black.
OPERATOR = (0, 145, 191)
VOICED = (0, 145, 0)
PLAIN = (0, 0, 0)
COLOURS = {OPERATOR: "operator", VOICED: "voiced", PLAIN: "plain"}


def line_colour(rows):
    """The one colour of COLOURS whose blends with the white background give every dark
    pixel of a text line (the antialiased edges included), or "mixed". All three have no
    red, so a pixel's red tells its coverage."""
    fitting = set(COLOURS)
    for row in rows:
        for r, g, b in row:
            if r > 128:
                continue
            cover = (255 - r) / 255
            fitting = {c for c in fitting
                       if abs(255 - (255 - c[1]) * cover - g) <= 3 and abs(255 - (255 - c[2]) * cover - b) <= 3}
    return COLOURS[fitting.pop()] if len(fitting) == 1 else "mixed"


def user_lines(rig):
    """The user list's lines from the top: (shape, colour, middle row in main-window
    coordinates). The shape is the red channel of the line's rows, the same for one nick in
    any of the three colours, and different for different nicks."""
    rows = rig.pixel_rows(USER_LIST)
    lines = []
    for first, end in ink_runs(rows):
        shape = tuple(tuple(pixel[0] for pixel in row) for row in rows[first:end])
        lines.append((shape, line_colour(rows[first:end]), USER_LIST[1] + (first + end) // 2))
    return lines


class UserAdmin(unittest.TestCase):
    def setUp(self):
        self.shapes = {}

    def names(self, lines):
        """The lines as (nick, colour), a nick known by its shape ("?" for another)."""
        by_shape = {shape: nick for nick, shape in self.shapes.items()}
        return [(by_shape.get(shape, "?"), colour) for shape, colour, _ in lines]

    def wait_list(self, rig, expected, what):
        """Until the user list shows expected, [(nick, colour)] from the top."""
        return wait_for(lambda: self.names(user_lines(rig)) == expected, 10,
                        lambda: "after %s the user list shows %r, not %r"
                        % (what, self.names(user_lines(rig)), expected))

    def click_nick(self, rig, nick):
        middles = [middle for shape, _, middle in user_lines(rig) if shape == self.shapes[nick]]
        self.assertEqual(len(middles), 1, "%s is not on one line of the user list" % nick)
        rig.click(600, middles[0])

    def test_user_list_follows_modes_and_nicks(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            # The client opens the channel, so it is the operator who may give modes. Nicks
            # without descenders: each line's ink stays apart from the next one's.
            ann, ed = rig.join_with_peers(CHANNEL, ["ann", "ed"], client_first=True)

            def three_lines():
                found = user_lines(rig)
                return found if len(found) == 3 else None
            lines = wait_for(three_lines, 10, lambda: "the user list never showed 3 lines: %r"
                             % [line[1:] for line in user_lines(rig)])
            # Operators first, then the others by name.
            self.shapes = {nick: line[0] for nick, line in zip(("tollix", "ann", "ed"), lines)}
            self.assertEqual(len(set(self.shapes.values())), 3, "two nicks drew alike")
            self.assertEqual(self.names(lines), [("tollix", "operator"), ("ann", "plain"), ("ed", "plain")])
            rig.screenshot("user-admin-joined")

            steps = [
                # key, nick, mode, the user list after it
                ("alt+o", "ed", "+o", [("ed", "operator"), ("tollix", "operator"), ("ann", "plain")]),
                ("alt+d", "ed", "-o", [("tollix", "operator"), ("ann", "plain"), ("ed", "plain")]),
                ("alt+v", "ann", "+v", [("tollix", "operator"), ("ann", "voiced"), ("ed", "plain")]),
                ("alt+s", "ann", "-v", [("tollix", "operator"), ("ann", "plain"), ("ed", "plain")]),
            ]
            for key, nick, mode, expected in steps:
                with self.subTest(key=key, nick=nick):
                    self.click_nick(rig, nick)
                    rig.key(key)
                    line = "MODE %s %s %s" % (CHANNEL, mode, nick)
                    rig.wait_wire(r"\n%s\n" % re.escape(line))
                    # InspIRCd writes the mode's argument as a last parameter, ":ed".
                    ann.expect(r"^:tollix!\S+ MODE %s %s :?%s$" % (CHANNEL, re.escape(mode), nick))
                    self.wait_list(rig, expected, key)
                    self.assertEqual(rig.wire().count(("\n%s\n" % line).encode()), 1, rig.wire()[-200:])
            rig.screenshot("user-admin-modes")

            # A peer's new nick takes the old one's line, in its place by name.
            ann.send("NICK zora")
            ed.expect(r"^:ann!\S+ NICK :?zora$")
            self.wait_list(rig, [("tollix", "operator"), ("ed", "plain"), ("?", "plain")], "ann's NICK")

            # The client's own new nick: its line changes, and a private message to the new
            # nick is one to the client, which opens the prompt.
            rig.click(*COMMAND_LINE)
            rig.type("/nick rollo")
            rig.key("Return")
            rig.wait_wire(r"\nNICK rollo\n")
            ed.expect(r"^:tollix!\S+ NICK :?rollo$")
            self.wait_list(rig, [("?", "operator"), ("ed", "plain"), ("?", "plain")], "the own NICK")
            ed.send("PRIVMSG rollo :are you there?")
            wait_for(lambda: [w for w in rig.windows() if w[1] == ""], 10,
                     lambda: "no prompt for the message to the new nick; windows: %r" % rig.windows())
            rig.screenshot("user-admin-prompt")
            self.assertTrue(rig.alive())


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
