"""Chatting from the command line against a real server: join, messages both ways, CTCP replies,
PING, the user list following NICK and PART, a 600-character line, the private-message
prompt, and registration when the nick is taken."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import COMMAND_LINE, Rig, ink_runs, wait_for  # noqa: E402

TOLLIX = None

# Main-window places (the layout of the main window): inside the frames of the widgets.
CHAT_VIEW = (3, 58, 559, 394)
USER_LIST = (573, 36, 124, 252)


def text_lines(rig, box):
    """How many lines of text a list shows."""
    return len(ink_runs(rig.pixel_rows(box)))


def wait_lines(rig, box, count, what):
    return wait_for(lambda: text_lines(rig, box) == count, 10,
                    lambda: "%s never showed %d lines (it shows %d)" % (what, count, text_lines(rig, box)))


def prompts(rig):
    """The open private-message prompts: toolkit boxes without a title."""
    return [w for w in rig.windows() if w[1] == ""]


class Chat(unittest.TestCase):
    def test_chatting_in_a_channel(self):
        with Rig(TOLLIX) as rig:
            rig.start_server(ping_timeout=5)
            rig.start_client(["-s", "127.0.0.1", "-l"])
            rig.wait_registered()

            # The server's own PING: ngircd's once the client has been quiet for the ping
            # timeout, InspIRCd's every ping interval.
            ping = rig.wait_log(r"SERVER> PING :(\S+)\n", 20)
            rig.wait_wire(r"\nPONG :%s\n" % re.escape(ping.group(1)))

            alice, = rig.join_with_peers("#test", ["alice"])
            wait_lines(rig, USER_LIST, 2, "the user list")

            rig.type("hello from tollix")
            rig.key("Return")
            alice.expect(r"^:tollix!\S+ PRIVMSG #test :hello from tollix$")
            rig.wait_wire(r"\nPRIVMSG #test :hello from tollix\n")
            shown = text_lines(rig, CHAT_VIEW)

            alice.send("PRIVMSG #test :hi there tollix")
            rig.wait_log(r"SERVER> :alice!\S+ PRIVMSG #test :hi there tollix\n")
            wait_lines(rig, CHAT_VIEW, shown + 1, "the chat view")

            alice.send("PRIVMSG tollix :\x01VERSION\x01")
            alice.expect(r"^:tollix!\S+ NOTICE alice :\x01VERSION Tollix 1\.0 DOS\x01$")
            alice.send("PRIVMSG tollix :\x01TIME\x01")
            alice.expect(r"^:tollix!\S+ NOTICE alice :\x01TIME [A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d "
                         r"\d\d:\d\d:\d\d \d{4}\x01$")

            # A nick change keeps two lines but changes the first; a part leaves one.
            before = rig.pixel_rows(USER_LIST)
            alice.send("NICK anna")
            rig.wait_log(r"SERVER> :alice!\S+ NICK :?anna\n")
            wait_for(lambda: rig.pixel_rows(USER_LIST) != before, 10,
                     "the user list did not change after the NICK")
            self.assertEqual(text_lines(rig, USER_LIST), 2)
            anna = alice
            anna.send("PART #test")
            # InspIRCd writes a PART without reason as "PART :#test".
            rig.wait_log(r"SERVER> :anna!\S+ PART :?#test")
            wait_lines(rig, USER_LIST, 1, "the user list")
            anna.send("JOIN #test")
            rig.wait_log(r"SERVER> :anna!\S+ JOIN :?#test\n")
            wait_lines(rig, USER_LIST, 2, "the user list")

            # 600 typed characters reach the peer whole, in lines that the server relays
            # uncut (ngircd would mark a cut with "[CUT]"); the pieces join to the text.
            long_text = "abcdefghij" * 60
            rig.click(*COMMAND_LINE)
            rig.type(long_text)
            rig.key("Return")
            received = ""
            while len(received) < len(long_text):
                received += anna.expect(r"^:tollix!\S+ PRIVMSG #test :([a-j]+)$", 20).group(1)
            self.assertEqual(received, long_text)
            rig.type("still here")
            rig.key("Return")
            anna.expect(r"^:tollix!\S+ PRIVMSG #test :still here$")
            self.assertNotIn("Request too long", rig.server_log())
            self.assertTrue(rig.alive())
            rig.screenshot("chat")

    def test_nick_taken_then_private_message_answered(self):
        with Rig(TOLLIX) as rig:
            rig.start_server()
            holder = rig.peer("tollix")
            rig.start_client(["-s", "127.0.0.1", "-l"])
            rig.wait_log(r"SERVER> :irc\.test 001 tollix2 ")
            self.assertTrue(rig.wire().startswith(
                b"USER tollix localhost 127.0.0.1 tollix\nNICK tollix\nNICK tollix2\n"), rig.wire())
            holder.send("WHOIS tollix2")
            holder.expect(r" 311 tollix tollix2 ")
            rig.wait_window()

            # Sent to the nick the server registered: the client knows it as its own.
            rig.move(300, 200)
            holder.send("PRIVMSG tollix2 :are you there? mail me@home")
            wait_for(lambda: prompts(rig), 10, "the private-message prompt never opened")

            # While it is open the socket is still read: a CTCP request is answered, and a
            # second private message is shown but opens no prompt and sends nothing.
            holder.send("PRIVMSG tollix2 :second one")
            holder.send("PRIVMSG tollix2 :\x01VERSION\x01")
            holder.expect(r"^:tollix2!\S+ NOTICE tollix :\x01VERSION Tollix 1\.0 DOS\x01$")
            rig.wait_log(r"SERVER> :tollix!\S+ PRIVMSG tollix2 :second one\n")
            self.assertEqual(len(prompts(rig)), 1, rig.windows())
            rig.screenshot("chat-private-prompt")

            rig.type("yes I am")
            rig.key("Return")
            wait_for(lambda: not prompts(rig), 10, "the prompt stays open after Enter")
            holder.expect(r"^:tollix2!\S+ PRIVMSG tollix :yes I am$")
            rig.wait_log(r"TOLLIX> PRIVMSG tollix :yes I am\n")
            self.assertEqual(rig.wire().count(b"PRIVMSG tollix :"), 1, rig.wire())
            rig.screenshot("chat-private-answered")


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
