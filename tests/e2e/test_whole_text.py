"""Text reaches peers whole and well formed, against a real server: a typed line longer than
one protocol line arrives in pieces that join to it; a peer's "/me" gets no answer; the CTCP
VERSION and TIME replies have no blank inside their 0x01 marks."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import Rig  # noqa: E402

TOLLIX = None
# A protocol line: at most 510 bytes before its CR LF (the client ends its lines with LF).
LINE_MAX = 510


class WholeText(unittest.TestCase):
    def test_long_typed_line_reaches_the_peer_whole(self):
        # Numbered words: a piece lost, doubled or cut inside a word shows in the join. ngircd
        # drops the blanks that end a message, InspIRCd keeps them: a piece that ended with
        # its blank lost it on ngircd only.
        text = " ".join("w%04d" % n for n in range(200)) + "!"
        self.assertEqual(len(text), 1200)
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, = rig.join_with_peers("#long", ["alice"])
            rig.enter(text)
            # A short line behind it: once it arrives, every piece of the long one has.
            rig.enter("done")
            alice.expect(r"^:tollix!\S+ PRIVMSG #long :done$", 30)
            pieces = [line.split(" :", 1)[1] for line in alice.lines()
                      if re.match(r"^:tollix!\S+ PRIVMSG #long :", line)]
            self.assertEqual("".join(pieces[:-1]), text)
            self.assertEqual([line for line in rig.wire().split(b"\n") if len(line) > LINE_MAX], [])
            self.assertTrue(rig.alive())

    def test_actions_unanswered_and_ctcp_replies_well_formed(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, = rig.join_with_peers("#ctcp", ["alice"])
            alice.send("PRIVMSG #ctcp :\x01ACTION waves\x01")
            alice.send("PRIVMSG tollix :\x01ACTION winks at you\x01")
            alice.send("PRIVMSG tollix :\x01VERSION\x01")
            alice.send("PRIVMSG tollix :\x01TIME\x01")
            # The client answers in order: a NOTICE for an action would come first.
            first = alice.expect(r"^:tollix!\S+ NOTICE alice :(.*)$").group(1)
            self.assertEqual(first, "\x01VERSION Tollix 1.0 DOS\x01")
            alice.expect(r"^:tollix!\S+ NOTICE alice :\x01TIME [A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d "
                         r"\d\d:\d\d:\d\d \d{4}\x01$")
            self.assertNotIn(b"ACTION", rig.wire())
            self.assertTrue(rig.alive())


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
