"""A hostile server: the test plays the server on 127.0.0.1:6667, registers the client and
then sends over-long, cut-short and malformed lines, names and texts that begin with the
toolkit's format codes, and a flood of private messages while the prompt is open. The
client must answer the final PING, keep its window and send only well-formed single lines.

    tests/e2e/in_netns.sh python3 tests/e2e/test_hostile.py build/tollix
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rig import COMMAND_LINE, Rig, wait_for  # noqa: E402

PEER = ":peer!user@host "
FORMAT_CODES = ["@F40", "@S100000", "@C999999", "@B-1"]
SANITIZER_REPORT = re.compile(r"AddressSanitizer|LeakSanitizer|runtime error:")
WELL_FORMED = re.compile(rb"[A-Z]+( [^\r\n\x00]*)?")
# An IRC line on the wire: at most 510 characters before its LF.
WIRE_TEXT_MAX = 510


def names_flood():
    """3000 nicks, over the user list's 2550, and nicks of 40 characters."""
    nicks = ["n%04d" % i for i in range(3000)] + ["L%039d" % i for i in range(40)]
    lines = []
    for start in range(0, len(nicks), 250):
        lines.append(":srv 353 tollix = #x :" + " ".join(nicks[start:start + 250]))
    lines.append(":srv 366 tollix #x :End of NAMES list")
    return lines


def long_channels():
    """Channel names of 200 characters in JOIN, PRIVMSG, 353 and 366; long and TAB targets."""
    channel = "#" + "c" * 199
    return [
        ":tollix!user@host JOIN :" + channel,
        PEER + "JOIN :" + channel,
        PEER + "PRIVMSG " + channel + " :hello in a long channel",
        ":srv 353 tollix = " + channel + " :peer @op +voice",
        ":srv 366 tollix " + channel + " :End of NAMES list",
        PEER + "PRIVMSG " + "t" * 300 + " :a target of 300 characters",
        PEER + "PRIVMSG #a\tb :a target holding a TAB",
    ]


def format_code_lines():
    """The toolkit's format codes at the start of a prefix, target, name and channel."""
    lines = []
    for code in FORMAT_CODES:
        lines += [
            ":%s!user@host PRIVMSG #x :from a nick that is a format code" % code,
            PEER + "PRIVMSG %s :to a target that is a format code" % code,
            ":srv 353 tollix = #x :%s @%s +%s" % (code, code, code),
            ":%s NOTICE tollix :a server named with a format code" % code,
            "%s shown whole :because it holds a colon" % code,
            PEER + "JOIN :" + code,
            PEER + "PRIVMSG #x :" + code + " text",
            ":srv 332 tollix #x :" + code + " topic",
        ]
    return lines


def odd_lines():
    """Lengths at the receive buffer's edge, NUL and lone CR, empty and broken lines."""
    head = (PEER + "PRIVMSG #x :").encode()
    data = b""
    for length in (2047, 2048, 5000):
        data += head + b"y" * (length - len(head)) + b"\n"
    data += PEER.encode() + b"PRIVMSG #x :before\x00after NUL\r\n"
    data += PEER.encode() + b"PRIVMSG #x :lone\rCR inside\r\n"
    data += b"\r\n\n\r\r\n:\r\n:prefix.only\r\n:prefix.only \r\nPING\r\nPING \r\n"
    data += (PEER + "PRIVMSG tollix :\x01VERSION\r\n").encode()
    data += (PEER + "PRIVMSG #x :\x01\r\n").encode()
    data += (PEER + "PRIVMSG tollix :\x01\r\n").encode()
    return data


def cut_short(line):
    """The line cut after every one of its characters."""
    return [line[:end] for end in range(1, len(line) + 1)]


def truncated_lines():
    lines = []
    for full in (PEER + "MODE #x +o tollix", PEER + "KICK #x tollix :a reason",
                 PEER + "KICK #x other :a reason", PEER + "TOPIC #x :a new topic",
                 ":srv 311 tollix peer user host * :Real Name",
                 ":srv 317 tollix peer 90061 1798286185 :seconds idle"):
        lines += cut_short(full)
    return lines


def check_wire(wire):
    assert wire.endswith(b"\n"), "the last send lacks its LF: %r" % wire[-80:]
    for line in wire[:-1].split(b"\n"):
        assert len(line) <= WIRE_TEXT_MAX, "a line of %d bytes was sent" % len(line)
        assert WELL_FORMED.fullmatch(line), "a malformed line was sent: %r" % line[:120]
        assert not line.startswith((b"PRIVMSG pm", b"PRIVMSG @F40")), \
            "a private message was answered unasked"


def join(rig, channel):
    rig.click(*COMMAND_LINE)
    rig.type("/join " + channel)
    rig.key("Return")
    rig.wait_wire(r"JOIN %s\n" % channel)


def close_prompt(rig):
    """Escape over the open prompt cancels it."""
    for _, name, box in rig.windows():
        if name != "Tollix 1.0" and box is not None:
            rig.xdotool("mousemove", box[0] + box[2] // 2, box[1] + box[3] // 2)
            rig.key("Escape")
            return True
    return False


def main():
    with Rig(sys.argv[1]) as rig:
        rig.start_fake_server()
        rig.start_client(["-s", "127.0.0.1", "-l"])
        rig.wait_connection()
        rig.wait_wire(r"NICK tollix\n")
        rig.wait_window()
        send = rig.inject
        send(":srv 001 tollix :Welcome\r\n")
        # Each join leaves a join pending, so the next 366 adds the current channel (as the
        # names reply before it set it) to the channel list.
        join(rig, "#x")
        send("\r\n".join(names_flood()) + "\r\n")
        join(rig, "#y")
        send("\r\n".join(long_channels()) + "\r\n")
        join(rig, "#z")
        send(":srv 353 tollix = @S100000 :@F40\r\n:srv 366 tollix @S100000 :End\r\n")
        send("\r\n".join(format_code_lines()) + "\r\n")
        send(odd_lines())
        send("\r\n".join(truncated_lines()) + "\r\n")
        # The first, whose prompt opens, from a format-code nick with symbols in its text.
        send(":@F40!user@host PRIVMSG tollix :@S100000 @+9-> @C999999 @B-1\r\n")
        send("".join(PEER.replace("peer", "pm%d" % i) + "PRIVMSG tollix :private %d\r\n" % i
                     for i in range(499)))
        rig.wait_window("")  # the prompt of the first private message
        send("PING :final\r\n")
        rig.wait_wire(r"PONG :final\n", timeout=30)

        assert rig.alive(), "the client ended: %s" % rig.stderr()[-2000:]
        assert any(name == "Tollix 1.0" for _, name, _ in rig.windows()), "the window is gone"
        check_wire(rig.wire())
        assert b"\nPONG :\n" in rig.wire(), "a PING with nothing after it was not answered"
        assert not SANITIZER_REPORT.search(rig.stderr()), rig.stderr()[-3000:]
        rig.screenshot("hostile")

        # Cancel the prompt, close the window: a normal end, with the leak check under ASan.
        assert close_prompt(rig), "no prompt window to close"
        wait_for(lambda: len(rig.windows()) == 1, 10,
                 lambda: "the prompt stays open after Escape; windows: %r" % rig.windows())
        rig.close_window()
        status = rig.wait_exit(timeout=20)
        assert not SANITIZER_REPORT.search(rig.stderr()), rig.stderr()[-3000:]
        assert status == 0, "exit status %d: %s" % (status, rig.stderr()[-2000:])
        check_wire(rig.wire())
    print("hostile server: PONG :final answered, window kept, only well-formed lines sent")


if __name__ == "__main__":
    main()
