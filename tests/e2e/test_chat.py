"""Chatting from the command line against ngircd: join, messages both ways, CTCP replies,
PING, the user list following NICK and PART, a 600-character line, the private-message
prompt, and registration when the nick is taken."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import Rig, wait_for  # noqa: E402

TOLLIX = None

# Main-window places (the layout of the main window): inside the frames of the widgets.
COMMAND_LINE = (100, 480)
CHAT_VIEW = (3, 58, 559, 394)
USER_LIST = (573, 36, 124, 252)


def ink_rows(rig, box):
    """Per pixel row of a main-window box on the screen now: whether any pixel differs
    from the box's background."""
    ox, oy = rig.geometry[0], rig.geometry[1]
    x, y, width, height = box
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, ox + x, oy + y),
                          "-depth", "8", "rgb:-"], env=rig.env(), capture_output=True, check=True, timeout=20).stdout
    stride = width * 3
    rows = [raw[i:i + stride] for i in range(0, len(raw), stride)]
    counts = {}
    for row in rows:
        for i in range(0, stride, 3):
            counts[row[i:i + 3]] = counts.get(row[i:i + 3], 0) + 1
    background = max(counts, key=counts.get)
    return [any(row[i:i + 3] != background for i in range(0, stride, 3)) for row in rows]


def text_lines(rig, box):
    """How many lines of text a list shows: runs of rows with ink."""
    rows = ink_rows(rig, box)
    return sum(1 for i, ink in enumerate(rows) if ink and (i == 0 or not rows[i - 1]))


def wait_lines(rig, box, count, what):
    return wait_for(lambda: text_lines(rig, box) == count, 10,
                    "%s never showed %d lines (it shows %d)" % (what, count, text_lines(rig, box)))


def prompts(rig):
    """The open private-message prompts: toolkit boxes without a title."""
    return [w for w in rig.windows() if w[1] == ""]


class Chat(unittest.TestCase):
    def test_chatting_in_a_channel(self):
        with Rig(TOLLIX) as rig:
            rig.start_server(ping_timeout=5)
            alice = rig.peer("alice")
            alice.send("JOIN #test")
            alice.expect(r" 366 alice #test ")
            rig.start_client(["-s", "127.0.0.1", "-l"])
            rig.wait_log(r"SERVER> :irc\.test 001 tollix ")
            rig.wait_window()

            # ngircd's own PING, once the client has been quiet for the ping timeout.
            ping = rig.wait_log(r"SERVER> PING :(\S+)\n", 20)
            rig.wait_wire(r"\nPONG :%s\n" % re.escape(ping.group(1)))

            rig.click(*COMMAND_LINE)
            rig.type("/join #test")
            rig.key("Return")
            alice.expect(r"^:tollix!\S+ JOIN :?#test$")
            rig.wait_log(r"SERVER> :irc\.test 366 tollix #test ")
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
            alice.expect(r"^:tollix!\S+ NOTICE alice :\x01 VERSION Tollix 1\.0 DOS \x01$")
            alice.send("PRIVMSG tollix :\x01TIME\x01")
            alice.expect(r"^:tollix!\S+ NOTICE alice :\x01TIME [A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d "
                         r"\d\d:\d\d:\d\d \d{4} \x01$")

            # A nick change keeps two lines but changes the first; a part leaves one.
            before = ink_rows(rig, USER_LIST)
            alice.send("NICK anna")
            rig.wait_log(r"SERVER> :alice!\S+ NICK :?anna\n")
            wait_for(lambda: ink_rows(rig, USER_LIST) != before, 10,
                     "the user list did not change after the NICK")
            self.assertEqual(text_lines(rig, USER_LIST), 2)
            anna = alice
            anna.send("PART #test")
            rig.wait_log(r"SERVER> :anna!\S+ PART #test")
            wait_lines(rig, USER_LIST, 1, "the user list")
            anna.send("JOIN #test")
            rig.wait_log(r"SERVER> :anna!\S+ JOIN :?#test\n")
            wait_lines(rig, USER_LIST, 2, "the user list")

            # 600 typed characters: one line of 512 bytes on the wire, the connection kept.
            long_text = "abcdefghij" * 60
            rig.click(*COMMAND_LINE)
            rig.type(long_text)
            rig.key("Return")
            sent = ("PRIVMSG #test :" + long_text)[:510]
            rig.wait_wire(re.escape("\n" + sent + "\n"))
            # ngircd cuts the relayed line again to fit its own prefix, marked "[CUT]".
            relayed = anna.expect(r"^:tollix!\S+ PRIVMSG #test :(a[a-j]*)(\[CUT\])?$", 20).group(1)
            self.assertTrue(long_text.startswith(relayed) and len(relayed) > 400, relayed)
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
            holder.expect(r"^:tollix2!\S+ NOTICE tollix :\x01 VERSION Tollix 1\.0 DOS \x01$")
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
