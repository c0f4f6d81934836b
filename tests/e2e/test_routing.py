"""Every line goes where the user means, against a real server with scripted peers: a private
message that arrives while the user types waits for its prompt; another channel's names,
joins, modes, kicks and parts leave the channel in view, its users and its topic alone; a
keyed join's key never becomes part of the channel's name."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import CHANNEL_LIST, TOPIC_LINE, USER_LIST, Rig, wait_for  # noqa: E402

TOLLIX = None
# The user's pause: longer than the second after the last key press that holds a prompt back.
PAUSE = 1.5


def prompts(rig):
    """The open private-message prompts: toolkit boxes without a title."""
    return [w for w in rig.windows() if w[1] == ""]


def text_lines(rig, box):
    """How many text lines a list shows: the runs of its rows that hold more than one colour
    (the selected line's box is one colour above and below its text), an underscore's run
    (two rows below its letters) joined to its line."""
    runs = []
    for index, row in enumerate(rig.pixel_rows(box)):
        if len(set(row)) == 1:
            continue
        if runs and index - runs[-1][1] <= 2:
            runs[-1][1] = index + 1
        else:
            runs.append([index, index + 1])
    return len(runs)


def settle(rig, peer, channel):
    """Until a line that peer says in the channel in view is drawn: everything the client
    received before it is drawn too."""
    count = len(rig.chat_lines())
    peer.send("PRIVMSG %s :in order" % channel)
    rig.wait_chat_lines(count + 1)


class Routing(unittest.TestCase):
    def assert_unchanged(self, rig, boxes, what):
        for name, (box, before) in boxes.items():
            self.assertEqual(rig.pixel_rows(box), before, "%s changed the %s" % (what, name))

    def test_private_message_waits_while_the_user_types(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, = rig.join_with_peers("#plan", ["alice"])
            bob = rig.peer("bob")

            count = len(rig.chat_lines())
            rig.type("first half ")
            bob.send("PRIVMSG tollix :psst, a word")
            rig.wait_chat_lines(count + 1)  # its chat line at once, in the channel view
            time.sleep(PAUSE)
            self.assertEqual(prompts(rig), [], "the prompt opened while the command line held text")
            rig.enter("second half")
            alice.expect(r"^:tollix!\S+ PRIVMSG #plan :first half second half$")

            wait_for(lambda: prompts(rig), 10, "the prompt never opened once the command line was empty")
            self.assertEqual([line for line in bob.lines() if line.startswith(":tollix!")], [],
                             "the sender received something before the answer")
            rig.screenshot("routing-prompt-after-typing")
            rig.enter("reply")
            bob.expect(r"^:tollix!\S+ PRIVMSG bob :reply$")
            wait_for(lambda: not prompts(rig), 10, "the prompt stays open after Enter")
            self.assertEqual(rig.wire().count(b"PRIVMSG bob :"), 1, rig.wire()[-300:])

    def test_names_of_another_channel_and_a_keyed_join_keep_the_channel_in_view(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, = rig.join_with_peers("#a", ["alice"])
            bob, dave = rig.peers(["bob", "dave"])
            bob.join("#other")
            dave.join("#d")
            dave.send("MODE #d +k realkey")
            dave.expect(r"^:dave!\S+ MODE #d \+k :?realkey$")

            users = rig.pixel_rows(USER_LIST)
            rig.enter("/names #other")
            rig.wait_log(r"SERVER> :\S+ 366 tollix #other ")
            rig.enter("hello")
            alice.expect(r"^:tollix!\S+ PRIVMSG #a :hello$")
            self.assertEqual(rig.pixel_rows(USER_LIST), users, "#other's names reached #a's user list")

            # A wrong key: the JOIN carries what was typed; the refusal brings back #a.
            rig.enter("/join #d secret")
            rig.wait_wire(r"\nJOIN #d secret\n")
            rig.wait_log(r"SERVER> :\S+ 475 tollix #d ")
            rig.enter("hello all")
            alice.expect(r"^:tollix!\S+ PRIVMSG #a :hello all$")

            # The right key: the channel in view is "#d", without its key.
            rig.enter("/join #d realkey")
            dave.expect(r"^:tollix!\S+ JOIN :?#d$")
            rig.wait_log(r"SERVER> :\S+ 366 tollix #d ")
            rig.enter("hi dave")
            dave.expect(r"^:tollix!\S+ PRIVMSG #d :hi dave$")
            rig.enter("/part")
            dave.expect(r"^:tollix!\S+ PART :?#d")
            self.assertIn(b"\nPART #d\n", rig.wire())
            self.assertEqual(rig.wire().count(b"PRIVMSG #d :"), 1, rig.wire()[-300:])
            self.assertNotIn(b"PRIVMSG #other", rig.wire())

    def test_another_channels_traffic_leaves_the_user_list_alone(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            frank, tom, zed = rig.peers(["frank", "tom", "zed"])
            for channel in ("#alpha", "#beta"):
                frank.join(channel)
                tom.join(channel)
            rig.join("#alpha")
            settle(rig, frank, "#alpha")
            self.assertEqual(text_lines(rig, USER_LIST), 3)
            # The own JOIN of #beta empties the list before #beta's names arrive.
            rig.join("#beta")
            settle(rig, frank, "#beta")
            self.assertEqual(text_lines(rig, USER_LIST), 3, "#alpha's users stayed in #beta's list")
            rig.screenshot("routing-beta-users")

            boxes = {"user list": (USER_LIST, rig.pixel_rows(USER_LIST))}
            steps = [
                (zed, "JOIN #alpha"),
                (frank, "MODE #alpha +o tom"),
                (frank, "KICK #alpha zed :not here"),
                (tom, "PART #alpha"),
            ]
            for peer, line in steps:
                with self.subTest(line=line):
                    peer.send(line)
                    settle(rig, frank, "#beta")
                    self.assert_unchanged(rig, boxes, line)
            # The channel in view's own traffic still reaches its list.
            zed.join("#beta")
            settle(rig, frank, "#beta")
            self.assertEqual(text_lines(rig, USER_LIST), 4)

    def test_leaving_another_channel_keeps_the_channel_in_view(self):
        with Rig(TOLLIX) as rig:
            rig.start_session()
            alice, carol = rig.peers(["alice", "carol"])
            alice.join("#test")
            alice.join("#fourth")
            carol.join("#third")
            carol.send("TOPIC #third :the third topic")
            carol.expect(r"^:carol!\S+ TOPIC #third :the third topic$")
            for channel in ("#test", "#fourth", "#third"):
                rig.join(channel)
            settle(rig, carol, "#third")
            self.assertEqual(text_lines(rig, USER_LIST), 2)
            self.assertGreater(len(rig.chat_lines()), 0)
            self.assertEqual(text_lines(rig, TOPIC_LINE), 1, "no topic shown")
            self.assertEqual(text_lines(rig, CHANNEL_LIST), 4)
            boxes = {"user list": (USER_LIST, rig.pixel_rows(USER_LIST)),
                     "topic line": (TOPIC_LINE, rig.pixel_rows(TOPIC_LINE))}

            steps = [
                # what happens, who sees it, the channel list's lines after it
                (lambda: alice.send("KICK #test tollix :out of #test"), r"KICK #test tollix :", 3),
                (lambda: rig.enter("/part #fourth"), r"PART :?#fourth", 2),
            ]
            for index, (act, seen, channels) in enumerate(steps):
                with self.subTest(seen=seen):
                    act()
                    alice.expect(r"^:\S+ %s" % seen)
                    settle(rig, carol, "#third")
                    self.assert_unchanged(rig, boxes, seen)
                    self.assertEqual(text_lines(rig, CHANNEL_LIST), channels)
                    rig.enter("still here %d" % index)
                    carol.expect(r"^:tollix!\S+ PRIVMSG #third :still here %d$" % index)
            rig.screenshot("routing-third-kept")


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
