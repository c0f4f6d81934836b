"""The chat view after the user's picks, joins and size changes: the newest line of the channel
in view stands at the bottom, no line of another channel shows, and the view is never blank.
Each peer colours its lines, so that the screen tells the rows apart."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import COMMAND_LINE, Rig, ink_runs, wait_for  # noqa: E402

TOLLIX = None

# The chat view's text area in main-window coordinates: inside its frame, left of the
# vertical scrollbar and above the horizontal one.
CHAT_TEXT = (3, 58, 559 - 17, 394 - 17)
CHANNEL_LIST = (573, 334, 124, 154)
# Runs of fewer rows are the edges of frames, not text.
TEXT_ROWS = 5
# How far above the text area's bottom edge the newest row may end: a row's ink stops short
# of its box when nothing fills it.
BOTTOM_SLACK = 10

RED = (0xff, 0x40, 0x40)    # mIRC 4: the talk of the channel picked
GREEN = (0x00, 0xbb, 0x00)  # mIRC 3: its newest line
BLUE = (0x00, 0x00, 0xbb)   # mIRC 2: another channel's talk


def text_runs(pixels):
    return [(first, end) for first, end in ink_runs(pixels) if end - first >= TEXT_ROWS]


def rows_of_view(rig):
    """Each text row of the chat view as (first, end, the marker colours in it)."""
    pixels = rig.pixel_rows(CHAT_TEXT)
    rows = []
    for first, end in text_runs(pixels):
        colours = set()
        for row in pixels[first:end]:
            colours.update(p for p in row if p in (RED, GREEN, BLUE))
        rows.append((first, end, colours))
    return rows


def view_fault(rig, shown, absent, newest, overflows):
    """None when the view holds a row of colour shown, none of colour absent, and, when its
    lines overflow it, ends in a row at its bottom edge (of colour newest, when given); else
    what is wrong."""
    rows = rows_of_view(rig)
    if not rows:
        return "the view is blank"
    first, end, colours = rows[-1]
    if overflows and end < CHAT_TEXT[3] - BOTTOM_SLACK:
        return "the last row ends at %d of %d: %r" % (end, CHAT_TEXT[3], rows)
    if newest and newest not in colours:
        return "the bottom row is not the newest line: %r" % (rows,)
    if shown and not any(shown in c for _, _, c in rows):
        return "no row of the channel: %r" % (rows,)
    if absent and any(absent in c for _, _, c in rows):
        return "a row of another channel: %r" % (rows,)
    return None


def expect_view(rig, shown=None, absent=None, newest=None, name="view", overflows=True):
    fault = []

    def settled():
        fault[:] = [view_fault(rig, shown, absent, newest, overflows)]
        return fault[0] is None
    try:
        wait_for(settled, 10, lambda: fault[0])
    finally:
        rig.screenshot("chat_view_" + name)


def pick(rig, row):
    """Clicks a line of the channel list: 0 is the server view, then the channels as joined."""
    runs = text_runs(rig.pixel_rows(CHANNEL_LIST))
    if len(runs) <= row:
        raise AssertionError("the channel list shows %d lines, not %d" % (len(runs), row + 1))
    first, end = runs[row]
    rig.click(CHANNEL_LIST[0] + 30, CHANNEL_LIST[1] + (first + end) // 2)


def talk(peer, channel, colour, count, text="line"):
    for i in range(count):
        peer.send("PRIVMSG %s :\x03%d%s %s %d" % (channel, colour, peer.nick, text, i))


def wait_said(rig, peer, text):
    rig.wait_log(r"SERVER> :%s!\S+ PRIVMSG \S+ :\x03\d+%s" % (peer.nick, text))


class ChatView(unittest.TestCase):
    def two_channels(self, rig, first, second):
        """alice talks in first, bob in second; the client joins both, second last."""
        alice, bob = rig.peers(["alice", "bob"])
        alice.join(first)
        bob.join(second)
        rig.join(first)
        rig.join(second)
        return alice, bob

    def test_server_view_picked_after_a_join(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, = rig.peers(["alice"])
            alice.join("#a")
            rig.click(*COMMAND_LINE)
            for _ in range(8):  # the server's statistics: lines of the server view
                rig.type("/lusers")
                rig.key("Return")
            wait_for(lambda: rig.log().count(" 251 ") >= 8, 10, "the eight LUSERS replies")
            rig.join("#a")
            talk(alice, "#a", 4, 5)
            wait_said(rig, alice, "alice line 4")
            expect_view(rig, shown=RED, name="joined", overflows=False)

            pick(rig, 0)
            expect_view(rig, absent=RED, name="server_view")
            rig.click(*COMMAND_LINE)
            rig.type("/lusers")
            rig.key("Return")
            wait_for(lambda: rig.log().count(" 251 ") >= 9, 10, "the ninth LUSERS reply")
            expect_view(rig, absent=RED, name="server_view_more")

    def test_channel_picked_whose_lines_are_older(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, bob = self.two_channels(rig, "#a", "#b")
            talk(alice, "#a", 4, 40)
            alice.send("PRIVMSG #a :\x033alice newest")
            talk(bob, "#b", 2, 40)
            wait_said(rig, bob, "bob line 39")
            wait_said(rig, alice, "alice newest")
            expect_view(rig, shown=BLUE, absent=RED, name="b")
            pick(rig, 1)
            expect_view(rig, shown=RED, absent=BLUE, newest=GREEN, name="a_picked")

    def test_text_size_changes_keep_the_bottom(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, bob = self.two_channels(rig, "#alpha", "#beta")
            talk(alice, "#alpha", 4, 20)
            alice.send("PRIVMSG #alpha :\x033alice newest")
            talk(bob, "#beta", 2, 30)
            bob.send("PRIVMSG #beta :\x033bob newest")
            wait_said(rig, bob, "bob newest")
            expect_view(rig, shown=BLUE, absent=RED, newest=GREEN, name="beta")

            rig.move(*COMMAND_LINE)
            rig.key("alt+shift+l")  # Format > Large, applied when the next line arrives
            alice.send("PRIVMSG #alpha :\x034alice hidden")
            wait_said(rig, alice, "alice hidden")
            expect_view(rig, shown=BLUE, absent=RED, newest=GREEN, name="beta_large")

            pick(rig, 1)
            expect_view(rig, shown=RED, absent=BLUE, name="alpha_large")
            rig.move(*COMMAND_LINE)
            rig.key("alt+shift+m")
            bob.send("PRIVMSG #beta :\x032bob hidden")
            wait_said(rig, bob, "bob hidden")
            alice.send("PRIVMSG #alpha :\x033alice newer")
            wait_said(rig, alice, "alice newer")
            expect_view(rig, shown=RED, absent=BLUE, newest=GREEN, name="alpha_medium")

    def test_channel_and_a_longer_name(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, bob = self.two_channels(rig, "#test", "#test2")
            talk(alice, "#test", 4, 30)
            talk(bob, "#test2", 2, 30, "talks of #test and")
            alice.send("PRIVMSG #test :\x033alice newest")
            wait_said(rig, alice, "alice newest")
            wait_said(rig, bob, "bob talks of #test and 29")
            pick(rig, 1)
            expect_view(rig, shown=RED, absent=BLUE, newest=GREEN, name="test")
            bob.send("PRIVMSG #test2 :\x032bob on #test, later")
            wait_said(rig, bob, "bob on #test, later")
            expect_view(rig, shown=RED, absent=BLUE, newest=GREEN, name="test_later")

    def test_long_message_goes_on_in_its_colours(self):
        """A 450-character message is shown whole: its end, "END" in red, stands in the
        continuation row, seen once the view is scrolled to its right edge."""
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, = rig.peers(["alice"])
            alice.join("#long")
            rig.join("#long")
            words = ("word " * 90)[:447]
            alice.send("PRIVMSG #long :%s\x034END" % words)
            rig.wait_log(r"SERVER> :alice!\S+ PRIVMSG #long :word .*END")
            expect_view(rig, name="long_message", overflows=False)
            trough = (CHAT_TEXT[0] + CHAT_TEXT[2] - 20, CHAT_TEXT[1] + CHAT_TEXT[3] + 8)
            for _ in range(12):  # each click in the scrollbar's trough pages right
                rig.click(*trough)

            def red_only_in_the_last_row():
                rows = rows_of_view(rig)
                return len(rows) >= 2 and RED in rows[-1][2] and RED not in rows[-2][2]
            try:
                wait_for(red_only_in_the_last_row, 10,
                         lambda: "no red END in the continuation row: %r" % (rows_of_view(rig),))
            finally:
                rig.screenshot("chat_view_long_message_right")


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
