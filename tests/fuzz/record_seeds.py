"""Records a session of the client with ngircd and two scripted peers, and writes the seed
corpora of the fuzz targets from the client's -l traffic log.

    tests/e2e/in_netns.sh python3 tests/fuzz/record_seeds.py build/tollix
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from rig import Rig  # noqa: E402

CORPUS = os.path.join(HERE, "corpus")


def type_line(rig, text):
    rig.click(100, 480)
    rig.type(text)
    rig.key("Return")


def record(tollix):
    with Rig(tollix) as rig:
        rig.start_server()
        rig.start_client(["-s", "127.0.0.1", "-l"])
        rig.wait_window()
        rig.wait_log(r"SERVER> \S+ 376 ")
        alice = rig.peer("alice")
        alice.expect(r" 376 ")
        alice.send("JOIN #test")
        alice.expect(r"366 alice #test")
        alice.send("TOPIC #test :the \x02test\x02 channel")
        type_line(rig, "/join #test")
        rig.wait_log(r"SERVER> \S+ 366 tollix #test")
        bob = rig.peer("bob")
        bob.expect(r" 376 ")
        bob.send("JOIN #test")
        rig.wait_log(r"bob!\S+ JOIN")
        alice.send("PRIVMSG #test :hello \x02bold\x02 \x0304,12colour\x03 \x1funder\x0f plain")
        alice.send("PRIVMSG #test :\x01ACTION waves\x01")
        alice.send("PRIVMSG tollix :\x01VERSION\x01")
        alice.send("PRIVMSG tollix :\x01TIME\x01")
        alice.send("PRIVMSG #test :\x01PING 12345\x01")
        alice.send("NOTICE tollix :a notice")
        alice.send("NOTICE #test :a channel notice")
        for mode in ("+v bob", "+o bob", "-o bob", "+b *!*@banned"):
            alice.send("MODE #test " + mode)
            rig.wait_log(re.escape("MODE #test " + mode))
        bob.send("NICK bobby")
        rig.wait_log(r"bobby")
        alice.send("KICK #test bobby :out you go")
        rig.wait_log(r"KICK #test bobby")
        bob.send("JOIN #test")
        bob.send("PART #test :bye now")
        rig.wait_log(r"PART #test")
        bob.send("QUIT :gone")
        type_line(rig, "hello from tollix")
        alice.expect(r"PRIVMSG #test :hello from tollix")
        type_line(rig, "/whois alice")
        rig.wait_log(r"SERVER> \S+ 318 ")
        type_line(rig, "/names #test")
        rig.wait_log(r"SERVER> \S+ 366 .*\n(.|\n)*SERVER> \S+ 366 ")
        type_line(rig, "/list")
        rig.wait_log(r"SERVER> \S+ 323 ")
        type_line(rig, "/nick alice")
        rig.wait_log(r"SERVER> \S+ 433 ")
        type_line(rig, "/nick tolly")
        rig.wait_log(r"tolly")
        alice.send("PRIVMSG tolly :are you there?")
        rig.wait_log(r"are you there")
        alice.send("QUIT :done")
        rig.wait_log(r"alice\S* QUIT")
        return rig.log()


def server_lines(log):
    return [m.group(1) for m in re.finditer(r"^SERVER> (.*?)\r?$", log, re.M)]


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Typed lines and the lines the dialogs and actions pass, as the command target reads them.
# Text typed or pasted reaches the wire only while a channel is in view, before "/part".
COMMANDS = [
    "/join #test", "hello everyone", "pasted\nsecond line\r\nthird", "/msg alice hi there",
    "/msg #test \x02bold\x02", "/notice alice \x01 VERSION Tollix 1.0 DOS \x01",
    "/ctcp alice VERSION", "/kick bob", "/nick tolly", "/topic a new topic", "/whois alice",
    "/list", "/list >5", "/part", "/join #other key", "/part going now",
    "/quit : Tollix 1.0 DOS", "/mode #test +o alice", "/MSG alice upper", "/ msg blank", "/msg",
]

# CR and LF inside each kind of command, pasted while a channel is in view: every one of them
# would be a second protocol line if the send let it through.
LINE_BREAKS = [
    "/join #test", "one\ntwo", "three\rfour", "/msg alice a\r\nQUIT :b", "/notice alice a\nb",
    "/ctcp alice PING 1\r2", "/topic new\ntopic", "/kick bob\r\nQUIT", "/nick a\nb",
    "/whois a\rb", "/mode #test +o a\nb", "/part bye\r\nJOIN #x", "/join #a\nb", "in #a\nb",
    "/quit gone\nJOIN #y",
]

# Server lines whose CR inside comes back in the client's answer: a refused nick during
# registration, a CTCP ACTION's text, a CTCP asker's nick, a private message's sender.
ECHOED_CR_LINES = [
    ":irc.test 433 * bad\rnick :Nickname is already in use",
    ":alice!a@h PRIVMSG #test :\x01ACTION waves\rQUIT :bye\x01",
    ":ev\ril!e@h PRIVMSG tollix :\x01VERSION\x01",
    ":b\rob!b@h PRIVMSG tollix :are you there?",
]

# A flags byte, the line's channel, the current channel and the text, split by NUL.
CHAT_LINES = [
    (0, "#test", "#test", "<alice> hello \x02bold\x02 \x0304,12colour\x03 \x1funder\x0f"),
    (1, "#test", "#_ircserver_", "@C4[ctcp VERSION from alice] reply sent..."),
    (2, "", "", "@C140     There are 3 users\n"),
    (4, "#a\tb", "#a", "\x03" * 40 + "x"),
    (0xf8, "#test", "", "\x0312,5x\x031,\x0399,99y\x03123\x034"),
]

# A settings byte, a width byte and the line, as the client's four lists hold them.
DRAWN_LINES = [
    (0x00, 60, "\x1b[0m\x1b[91m\x1b[40mred on black\x1b[0m plain\t#test"),
    (0x10, 60, "@C4[ctcp VERSION from alice] reply sent...\t#_ircserver_"),
    (0x42, 10, "@C180@C60bob"),
    (0x45, 50, "irc.example.net,6667,An example network with a long description"),
    (0x00, 60, "\x1b[1;31mbold red\x1b[2;37m faint\x1b[7minverse\x1b[8mhidden\x1b[28m\x1b[4mu\x1bx\x1b[2K"),
    (0x22, 30, "@B12 34@-@u@.@@text \x1b[1;2;3;4;5;6;7;8;31m nine values"),
    (0x01, 3, "@F40@S100000@C999999@B-1 format codes from a server"),
]


def write_hostile_seeds():
    """The hostile-server test's lines, the names storm cut so each seed stays under the
    targets' 12000-byte inputs: the over-long and broken lines apart from the rest."""
    import test_hostile as hostile
    lines = (hostile.names_flood()[:1] + hostile.long_channels() + hostile.format_code_lines()
             + hostile.truncated_lines())
    data = "\r\n".join(line[:1000] for line in lines).encode("latin-1") + b"\r\n"
    for name, seed in (("hostile-lines", data[:11999]), ("hostile-odd", hostile.odd_lines())):
        write("server_line", name, seed)
        write("receive", name, b"\x03" + seed)


def write_seeds():
    write_hostile_seeds()
    write("command", "session", "\0".join(COMMANDS).encode("latin-1"))
    write("command", "line-breaks", "\0".join(LINE_BREAKS).encode("latin-1"))
    echoed = [line.encode("latin-1") for line in ECHOED_CR_LINES]
    write("server_line", "echoed-cr", b"\n".join(echoed) + b"\n")
    write("receive", "echoed-cr", b"\x03" + b"\r\n".join(echoed) + b"\r\n")
    for i, (flags, channel, current, text) in enumerate(CHAT_LINES):
        data = bytes([flags]) + "\0".join([channel, current, text]).encode("latin-1")
        write("chat_line", "line-%d" % i, data)
    for i, (settings, width, text) in enumerate(DRAWN_LINES):
        write("colour_draw", "line-%d" % i, bytes([settings, width]) + text.encode("latin-1"))


def main():
    write_seeds()
    lines = [line.encode("latin-1") for line in server_lines(record(sys.argv[1]))]
    session = b"\n".join(lines) + b"\n"
    registration = [line for line in lines if re.match(rb":\S+ \d\d\d ", line)]
    channel = [line for line in lines if b"!" in line.split(b" ")[0]]
    write("server_line", "session", session)
    write("server_line", "numeric-replies", b"\n".join(registration) + b"\n")
    write("server_line", "channel-traffic", b"\n".join(channel) + b"\n")
    # The user's join, and picks in the user list and the channel list, among the lines.
    with_picks = []
    for line in lines:
        if line.startswith(b":tollix!") and b" JOIN " in line:
            with_picks.append(b"/join #test")
        with_picks.append(line)
        if b" 366 " in line:
            with_picks += [b"\x7fu1", b"\x7fu2", b"\x7fc2", b"\x7fc1"]
    write("server_line", "session-with-picks", b"\n".join(with_picks) + b"\n")
    # As the server sends them: CR LF; the first byte picks the read sizes.
    wire = b"\r\n".join(lines) + b"\r\n"
    write("receive", "session-small-reads", b"\x00" + wire)
    write("receive", "session-large-reads", b"\x07" + wire)
    print("%d server lines recorded" % len(lines))


if __name__ == "__main__":
    main()
