"""A connect that hangs gives up with its alert within 20 seconds: a connect to a listener whose
accept queue is full (at start-up, -s), and a name lookup that the name server never answers
(from the Connect dialog, while the main window keeps answering). No IRC server takes part."""

import os
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import COMMAND_LINE, SERVER_PORT, Rig, wait_for  # noqa: E402

TOLLIX = None
FILE_MENU = (20, 13)
CONNECT_DIALOG = "Enter server name and port"
# The client gives up 15 s after the connect began: an alert sooner means the connect never
# hung, later is too late.
GIVES_UP_AFTER = (14.0, 20.0)


def alerts(rig):
    return [w for w in rig.windows() if w[1] == ""]


def name_server():
    """The first name server of /etc/resolv.conf; the resolver's default without one."""
    try:
        with open("/etc/resolv.conf") as f:
            for line in f:
                words = line.split()
                if len(words) >= 2 and words[0] == "nameserver":
                    return words[1]
    except OSError:
        pass
    return "127.0.0.1"


class HangingConnect(unittest.TestCase):
    def assert_gave_up_in_time(self, started, rig):
        wait_for(lambda: alerts(rig), GIVES_UP_AFTER[1], "no alert appeared")
        elapsed = time.monotonic() - started
        self.assertGreater(elapsed, GIVES_UP_AFTER[0], "the connect did not hang")
        self.assertLess(elapsed, GIVES_UP_AFTER[1])

    def test_full_accept_queue_at_start_up(self):
        # Backlog 0 queues one connection; this one is never accepted, so the next one's SYN
        # is dropped and its connect hangs.
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", SERVER_PORT))
        listener.listen(0)
        filler = socket.create_connection(("127.0.0.1", SERVER_PORT), timeout=5)
        with Rig(TOLLIX) as rig:
            started = time.monotonic()
            rig.start_client(["-s", "127.0.0.1", "-l"])
            self.assert_gave_up_in_time(started, rig)
            rig.screenshot("hanging-connect-alert")
            self.assertEqual([w[1] for w in rig.windows()], [""], "the alert comes before the main window")
            x, y, width, height = alerts(rig)[0][2]
            rig.xdotool("mousemove", x + width // 2, y + height // 2)
            rig.key("Return")
            rig.wait_window()
            self.assertTrue(rig.alive())
        filler.close()
        listener.close()

    def test_silent_name_server_from_the_connect_dialog(self):
        # The name server's address on lo, and a socket there that reads nothing: each query
        # waits out RES_OPTIONS' timeout, twice the client's limit.
        server = name_server()
        if not server.startswith("127."):
            subprocess.run(["ip", "addr", "add", server + "/32", "dev", "lo"], check=True)
        silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        silent.bind((server, 53))
        with Rig(TOLLIX) as rig:
            rig.start_client(["-l"], env={"RES_OPTIONS": "timeout:30 attempts:1"})
            rig.wait_window()
            rig.click(*FILE_MENU)
            rig.key("Down")
            rig.key("Down")
            rig.key("Return")
            dx, dy, _, _ = rig.wait_window(CONNECT_DIALOG)
            rig.xdotool("mousemove", dx + 200, dy + 22, "click", "1")
            rig.type("irc.hangs.test")
            rig.xdotool("mousemove", dx + 40, dy + 102, "click", "1")
            started = time.monotonic()
            wait_for(lambda: all(w[1] != CONNECT_DIALOG for w in rig.windows()), 5,
                     "the Connect dialog stays open after Ok")

            # Meanwhile the window answers: a typed command shows its line.
            count = len(rig.chat_lines())
            rig.click(*COMMAND_LINE)
            rig.enter("/join #waiting")
            rig.wait_chat_lines(count + 1)
            self.assertLess(time.monotonic() - started, GIVES_UP_AFTER[0], "the line came after the lookup ended")
            self.assertEqual(alerts(rig), [])

            self.assert_gave_up_in_time(started, rig)
            rig.screenshot("hanging-lookup-alert")
            self.assertTrue(rig.alive())
        silent.close()


if __name__ == "__main__":
    TOLLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
