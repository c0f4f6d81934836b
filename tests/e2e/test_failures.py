"""What the user sees when something fails, against a real server: the server stopping
mid-session, error replies in the channel view, a quit message of several words, and keys
that must not end the session or connect elsewhere (Escape, Down in the server list)."""

import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import COMMAND_LINE, Rig, after_first_blank, same_text, same_words, wait_for  # noqa: E402

TOLLIX = None
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
FILE_MENU = (20, 13)
SERVER_LIST = "Please select Server"


def said(rig, peer, channel, text):
    """The image of a chat line that holds text alone: peer says it in the channel in view,
    and its line "<peer> text" is cut behind the nick."""
    count = len(rig.chat_lines())
    peer.send("PRIVMSG %s :%s" % (channel, text))
    return after_first_blank(rig.wait_chat_lines(count + 1)[-1])


class Failures(unittest.TestCase):
    def test_server_stopping_is_shown_and_typing_then_sends_nothing(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, = rig.join_with_peers("#test", ["alice"])
            closed = said(rig, alice, "#test", "Connection closed.")
            offline = said(rig, alice, "#test", "Not connected to a server.")
            count = len(rig.chat_lines())
            rig.enter("hello")
            alice.expect(r"^:tollix!\S+ PRIVMSG #test :hello$")
            rig.wait_chat_lines(count + 1)  # its echo

            rig.stop_server()
            rig.wait_stderr(r"Connection closed\.\n")
            self.assertTrue(same_text(rig.wait_chat_lines(count + 2)[-1], closed), "no notice in the channel view")
            sent = len(rig.wire())
            # The same line again, and a join: each shows the notice alone, and nothing is
            # sent. The second notice comes after anything the first line could have drawn.
            rig.enter("hello")
            rig.enter("/join #elsewhere")
            lines = rig.wait_chat_lines(count + 4)
            self.assertTrue(same_text(lines[-2], offline) and same_text(lines[-1], offline),
                            "the typed line or the join did something other than show the notice")
            self.assertEqual(rig.wire()[sent:], b"")
            self.assertEqual(rig.stderr(), "Connection closed.\n")
            rig.screenshot("failures-server-stopped")
            self.assertTrue(rig.alive())

    def test_error_replies_in_the_channel_view_then_a_quit_of_several_words(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, = rig.join_with_peers("#mod", ["alice"])
            alice.send("MODE #mod +m")
            rig.wait_log(r"SERVER> :alice!\S+ MODE #mod :?\+m\n")
            no_such_nick = said(rig, alice, "#mod", "The nickname does not exist so you do not exist.")

            count = len(rig.chat_lines())
            rig.enter("/msg nobody hi")
            rig.wait_log(r"SERVER> :\S+ 401 tollix nobody ")
            # The echo "[PRIVMSG to nobody] hi", then the reply.
            self.assertTrue(same_text(rig.wait_chat_lines(count + 2)[-1], no_such_nick), "no 401 in view")

            rig.enter("quiet please")
            # The client shows what follows the code. InspIRCd's wording runs past the view's
            # edge, and its reference, behind alice's nick, is cut earlier.
            refusal = rig.wait_log(r"SERVER> :\S+ 404 (tollix #mod .*)\n").group(1)
            shown = rig.wait_chat_lines(count + 4)[-1]
            self.assertTrue(same_words(shown, said(rig, alice, "#mod", refusal)), "no 404 in view: " + refusal)
            rig.screenshot("failures-errors")

            rig.enter("/quit see you all later")
            rig.wait_wire(r"\nQUIT :see you all later\n")
            # ngircd passes the message on in quotes, InspIRCd behind "Quit: ".
            alice.expect(r"^:tollix!\S+ QUIT :.*see you all later")
            rig.wait_stderr(r"Connection closed\.\n")
            self.assertTrue(rig.alive())

    def test_escape_and_down_keep_the_session(self):
        with Rig(TOLLIX) as rig:
            folder = os.path.join(rig.folder, "run")
            os.makedirs(folder)
            shutil.copy(os.path.join(DATA, "servers.lst"), folder)
            rig.start_server()
            rig.start_client(["-s", "127.0.0.1", "-l"], cwd=folder)
            rig.wait_registered()
            alice, = rig.join_with_peers("#keys", ["alice"])

            rig.click(*COMMAND_LINE)
            rig.key("Escape")
            rig.enter("after escape")
            alice.expect(r"^:tollix!\S+ PRIVMSG #keys :after escape$")

            # Down browses the server list: its selection moves, and nothing connects.
            rig.click(*FILE_MENU)
            rig.key("Down")
            rig.key("Return")
            lx, ly, lw, lh = rig.wait_window(SERVER_LIST)
            first_line = (lx + 12, ly + 12, 300, 16)
            wait_for(lambda: len(set(p for row in rig.pixel_rows(first_line, screen=True) for p in row)) > 2, 10,
                     "the server list shows no lines")
            # A click below the last line gives the list the keyboard and picks nothing.
            rig.xdotool("mousemove", lx + lw // 2, ly + lh - 20, "click", "1")
            before = rig.pixel_rows((lx, ly, lw, lh), screen=True)
            rig.key("Down")
            rig.key("Down")
            wait_for(lambda: rig.pixel_rows((lx, ly, lw, lh), screen=True) != before, 10,
                     "Down did not move the server list's selection")
            rig.screenshot("failures-server-list-browsed")
            rig.key("Escape")
            wait_for(lambda: all(w[1] != SERVER_LIST for w in rig.windows()), 10,
                     "Escape did not close the server list")
            self.assertEqual([w[1] for w in rig.windows()], ["Tollix 1.0"], "an alert or another window")

            rig.click(*COMMAND_LINE)
            rig.enter("still connected")
            alice.expect(r"^:tollix!\S+ PRIVMSG #keys :still connected$")
            self.assertEqual(len(re.findall(rb"(^|\n)USER ", rig.wire())), 1, rig.wire())
            self.assertFalse([line for line in alice.lines() if " QUIT " in line], alice.lines())
            self.assertTrue(rig.alive())


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
