"""Start-up and registration of the real client against a real server: wire bytes, the log,
the server closing the connection, a failed connect and the end by closing the main window."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import Rig, wait_for  # noqa: E402

TOLLIX = None


class Startup(unittest.TestCase):
    def test_registers_logs_and_ends_by_closing_the_window(self):
        with Rig(TOLLIX) as rig:
            rig.start_server()
            # A pipe, not a pty: the log must come line by line while the client runs.
            rig.start_client(["-s", "127.0.0.1", "-l"], stdout_pipe=True)
            rig.wait_log(r"TOLLIX> NICK tollix\n\n")
            self.assertTrue(rig.log().startswith(
                "TOLLIX> USER tollix localhost 127.0.0.1 tollix\n\nTOLLIX> NICK tollix\n\n"), rig.log())
            rig.wait_wire(r"NICK tollix\n")
            self.assertTrue(rig.wire().startswith(b"USER tollix localhost 127.0.0.1 tollix\nNICK tollix\n"),
                            rig.wire())
            alice = rig.peer("alice")
            alice.send("WHOIS tollix")
            alice.expect(r" 311 alice tollix ~?tollix ")
            rig.wait_window()
            rig.screenshot("startup-registered")

            rig.close_window()
            self.assertEqual(rig.wait_exit(10), 0)
            self.assertNotIn(b"QUIT", rig.wire())

    def test_nick_option_with_standard_input_closed(self):
        with Rig(TOLLIX) as rig:
            rig.start_server()
            # Descriptor 0 means "no connection": the socket must not get it.
            rig.start_client(["-n", "bob", "-s", "127.0.0.1"], close_stdin=True)
            rig.wait_wire(r"NICK bob\n")
            alice = rig.peer("alice")
            alice.send("WHOIS bob")
            alice.expect(r" 311 alice bob ~?bob ")
            self.assertEqual(rig.log(), "")

    def test_server_closing_reported_once_and_window_stays(self):
        with Rig(TOLLIX) as rig:
            rig.start_server()
            rig.start_client(["-s", "127.0.0.1"])
            rig.wait_wire(r"NICK tollix\n")
            rig.wait_window()
            rig.kill_client()
            rig.wait_stderr(r"Connection closed\.\n")
            rig.wait_window()
            rig.screenshot("startup-connection-closed")
            self.assertTrue(rig.alive())
            self.assertEqual(rig.stderr(), "Connection closed.\n")

    def test_nothing_listening_shows_alert_and_lives_on(self):
        with Rig(TOLLIX) as rig:
            rig.start_client(["-s", "127.0.0.1", "-l"])
            alert = wait_for(lambda: [w for w in rig.windows() if w[1] == ""], 10, "no alert box appeared")
            rig.screenshot("startup-connect-alert")
            self.assertEqual(rig.windows(), alert, "the alert comes before the main window")
            x, y, width, height = alert[0][2]
            rig.xdotool("mousemove", x + width // 2, y + height // 2)
            rig.key("Return")
            rig.wait_window()
            rig.wait_log(r"TOLLIX> NICK tollix\n\n")
            self.assertEqual(rig.log(), "TOLLIX> USER tollix localhost 127.0.0.1 tollix\n\nTOLLIX> NICK tollix\n\n")
            self.assertTrue(rig.alive(), "a send on the unconnected socket must not end the client")

    def test_usage_and_bad_option_end_before_any_window(self):
        # No DISPLAY at all: both must end before the toolkit needs one.
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        cases = [
            (["-h"], 0, b"-n nickname, -s server, -l log traffic to stdout, -h this help text. \n"
                        b" The default nickname and username is tollix.\n"),
            (["-l", "-x"], 1, b"Unrecognized option -x ?\n"),
            ([""], 1, b"Unrecognized option -\0 ?\n"),
        ]
        for args, status, text in cases:
            with self.subTest(args=args):
                run = subprocess.run([TOLLIX] + args, env=env, capture_output=True, timeout=10)
                self.assertEqual(run.returncode, status)
                self.assertEqual(run.stderr, text)
                self.assertEqual(run.stdout, b"")


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
