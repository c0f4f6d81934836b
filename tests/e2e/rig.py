"""End-to-end rig: a real IRC server (ngircd or InspIRCd) behind a recording relay, the
client under a private Xvfb, scripted peers.

Run each test inside tests/e2e/in_netns.sh (a private network with only lo up; as root, or as
a normal user through a user namespace). TOLLIX_E2E_SERVER names the server, "ngircd" (the
default) or "inspircd"; CTest runs every test that talks to a server once with each.

    from rig import Rig
    with Rig(sys.argv[1]) as rig:          # kills every process it started on exit
        rig.start_session()                # server, client with -s 127.0.0.1 -l, registered
        alice, bob = rig.join_with_peers("#x", ["alice", "bob"])
        alice.send("PRIVMSG #x :hello")
        rig.wait_log(r"SERVER> :alice!\S+ PRIVMSG #x :hello")
        rig.type("hi"); rig.key("Return")  # the command line has the focus after the join
        bob.expect(r" PRIVMSG #x :hi$")
        rig.screenshot("joined")           # tests/artefacts/joined.png

Server side
    SERVER                the server of this run: "ngircd" or "inspircd".
    start_server(ping_timeout=600)  that server on 127.0.0.1:6668 with a minimal config
        written here (no DNS or ident look-ups, no flood throttling, an operator who may
        KILL); the relay listens on 6667, forwards to it and records what the client sends.
        ping_timeout: ngircd's PingTimeout, InspIRCd's pingfreq (5 is the least).
    stop_server()         ends the server (SIGTERM), which closes every connection.
    start_fake_server()   the relay alone, no server: the test plays the server itself.
    wire() -> bytes       every byte the client sent to 6667 (all its connections).
    wait_wire(regex, timeout) -> match   on wire() decoded as latin-1.
    inject(data)          bytes to the client as if from the server (at a line boundary).
    wait_connection(timeout)  until the client has connected to 6667.
    drop_client()         the relay closes the client's connection (fake server).
    kill_client(nick, reason)  an operator KILLs the client on the server, which closes
        the connection itself.
    server_log() -> str   the server's own output.

Client
    start_client(args, cwd=None, close_stdin=False, stdout_pipe=False, env=None)  a private
        Xvfb (-displayfd), then the client with its standard output on a raw pty (or a pipe),
        read live, and standard error on a pipe; close_stdin starts it with descriptor 0
        closed; env: variables added to its environment.
    wait_registered(nick="tollix")  the 001 to nick in the log (needs -l), then the window.
    start_session()  start_server(), the client with "-s 127.0.0.1 -l", wait_registered().
    log() -> str; wait_log(regex, timeout) -> match   the traffic log so far.
    stderr() -> str; wait_stderr(regex, timeout) -> match
    wait_exit(timeout) -> status (negative: killed by that signal); alive() -> bool

Peers
    peer(nick) -> Peer, registered; peers(nicks) -> [Peer], registered side by side.
    Peer: send(line) (CR LF added), expect(regex, timeout) -> match (searches the lines
        after the previous match), lines() -> all lines so far, join(channel), close().
    join(channel)         the client types "/join channel" and its names reply ends (log).
    join_with_peers(channel, nicks, client_first=False, nick="tollix") -> [Peer]
        peers with these nicks and the client in channel; the peers join first (the first
        opens it and is its operator) unless client_first (then the client is).

GUI (plain XTEST input through xdotool; without a window manager the keyboard goes to the
window under the pointer, and an Fl_Input needs a click before it takes text)
    wait_window(name="Tollix 1.0", timeout) -> (x, y, width, height) of that window.
    windows() -> [(id, name, (x, y, width, height))] of the visible toolkit windows
        (an fl_alert box has the name "").
    click(x, y) / move(x, y)  in main-window coordinates; type(text); key(name);
        enter(line): type(line), then Return
    close_window(name="Tollix 1.0")  the window manager's close of that window's frame
        (WM_DELETE_WINDOW); for the main window it ends the client.
    screenshot(name) -> path of tests/artefacts/<name>.png
    pixel_rows(box, screen=False) -> rows of (r, g, b) of the box (x, y, width, height) on
        the screen now, in main-window coordinates (screen coordinates with screen=True).
    background(rows), ink_runs(rows)  the most common colour; the runs of rows that hold
        another (text lines of a list).
    line_images(rows), after_first_blank(image)  each text line of a list cropped to its
        ink; the part of a line behind its first blank, cropped the same way.
    same_text(image, other)  whether two line images show the same text in the same font;
    same_words(image, other)  whether they begin with the same words, as many as both show.
        A peer's "<alice> some text" cut by after_first_blank shows "some text": the
        client's own lines are compared with it.
    chat_lines()          line_images of the chat view's text area (CHAT_TEXT) now.
    wait_chat_lines(count, timeout) -> chat_lines() once they are count lines.

wait_for(predicate, timeout, message): polls; every wait raises RigError with a clear
message (a text, or a function that gives it then) when its time is up.
"""

import fcntl
import os
import re
import select
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import tty

SERVER_PORT = 6667      # where the client connects
BACKEND_PORT = 6668     # where the server listens behind the relay; peers connect here
SERVER_NAME = "irc.test"
SERVERS = ("ngircd", "inspircd")
SERVER = os.environ.get("TOLLIX_E2E_SERVER", "ngircd")
# The operator that kill_client opers up as, on either server.
OPER_NAME = "rig"
OPER_PASSWORD = "rig-oper"
# In a user namespace that maps only root, ngircd runs as this id of a nested one: it
# refuses root and cannot drop to nobody there. Any id but 0 works the same.
NGIRCD_UID = 1000
# Where the client's command line takes a click (main-window coordinates).
COMMAND_LINE = (100, 480)
# Boxes inside the frames of the main window's widgets (main-window coordinates): the chat
# view above its horizontal scroll bar, the user list, the channel list, the topic line.
CHAT_TEXT = (3, 58, 559, 378)
USER_LIST = (573, 36, 124, 252)
CHANNEL_LIST = (573, 334, 124, 154)
TOPIC_LINE = (3, 35, 559, 16)
# The chat font's blank leaves at least this many background columns between two words;
# the letters of a word stand at most 2 apart.
BLANK_COLUMNS = 4
ARTEFACTS = os.environ.get(
    "TOLLIX_ARTEFACTS", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "artefacts"))


# Every wait's allowance is stretched by this much: the sanitizer build on a loaded machine
# starts and draws several times slower than a plain build on a quiet one. No test waits for
# something that must not happen, so a passing run takes no longer for it.
SLOWDOWN = 3


class RigError(AssertionError):
    pass


def wait_for(predicate, timeout, message):
    """Returns the first true value of predicate(), polled until timeout seconds pass.
    message may be a function, called for the text when the time is up."""
    timeout *= SLOWDOWN
    deadline = time.monotonic() + timeout
    delay = 0.01
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RigError("timed out after %.1f s: %s" % (timeout, message() if callable(message) else message))
        time.sleep(delay)
        delay = min(delay * 2, 0.1)


def in_user_namespace():
    """Whether this process runs in a user namespace (it maps fewer ids than all of them)."""
    with open("/proc/self/uid_map") as f:
        return f.read().split() != ["0", "0", "4294967295"]


def background(rows):
    """The most common colour of rows of pixels."""
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    return max(counts, key=counts.get)


def ink_runs(rows):
    """(first, end) of each run of rows that hold a pixel other than the background: the
    text lines of a list."""
    paper = background(rows)
    runs = []
    for index, row in enumerate(rows):
        if all(pixel == paper for pixel in row):
            continue
        if runs and runs[-1][1] == index:
            runs[-1] = (runs[-1][0], index + 1)
        else:
            runs.append((index, index + 1))
    return runs


def _crop(rows, paper):
    """rows without the rows and columns at their edges that hold only paper."""
    rows = [row for row in rows if any(pixel != paper for pixel in row)]
    if not rows:
        return []
    inked = [x for x in range(len(rows[0])) if any(row[x] != paper for row in rows)]
    return [tuple(row[inked[0]:inked[-1] + 1]) for row in rows]


def line_images(rows):
    """Each text line of a list (a run of ink_runs), cropped to its ink: [rows of pixels]."""
    paper = background(rows)
    return [_crop(rows[first:end], paper) for first, end in ink_runs(rows)]


def _blanks(image):
    """The first column behind each blank of a line's image (BLANK_COLUMNS of paper or more)."""
    paper = background(image)
    ends = []
    run = 0
    for x in range(len(image[0]) if image else 0):
        if all(row[x] == paper for row in image):
            run += 1
            continue
        if run >= BLANK_COLUMNS:
            ends.append(x)
        run = 0
    return ends


def after_first_blank(image):
    """The part of a line's image behind its first blank, cropped to its ink; [] when it
    holds no blank."""
    ends = _blanks(image)
    return _crop([row[ends[0]:] for row in image], background(image)) if ends else []


def _before_blank(image, index):
    """The part of a line's image in front of its blank index, cropped to its ink."""
    end = _blanks(image)[index]
    return _crop([row[:end - BLANK_COLUMNS] for row in image], background(image))


def _ink_mask(image):
    """The pixels of a line's image that are nearer its ink than its paper."""
    paper = background(image)
    distance = [[max(abs(c - p) for c, p in zip(pixel, paper)) for pixel in row] for row in image]
    darkest = max(max(row) for row in distance)
    return [[d * 2 > darkest for d in row] for row in distance]


def _covered(mask, other, shift):
    """Whether every ink pixel of mask has one in other in its row, at most one column from
    where it stands shifted by shift."""
    width = len(other[0])
    for row, other_row in zip(mask, other):
        for x, inked in enumerate(row):
            if inked and not any(other_row[c] for c in range(max(0, x + shift - 1), min(width, x + shift + 2))):
                return False
    return True


def same_text(image, other):
    """Whether two line images (cropped to their ink) show the same text. The toolkit places
    each letter at the pixel nearest its fractional place, so one text drawn from a
    different start has its letters up to a column apart, and its crop one column wider."""
    if not image or not other or len(image) != len(other) or abs(len(image[0]) - len(other[0])) > 2:
        return False
    mask, other_mask = _ink_mask(image), _ink_mask(other)
    return any(_covered(mask, other_mask, shift) and _covered(other_mask, mask, -shift)
               for shift in (-1, 0, 1))


def same_words(image, other):
    """Whether two line images begin with the same words, as many as both show whole: for a
    line that the list's edge cuts at a different place in each."""
    count = min(len(_blanks(image)), len(_blanks(other)))
    return count > 0 and same_text(_before_blank(image, count - 1), _before_blank(other, count - 1))


def _wait_port(port, timeout):
    def accepting():
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return True
        except OSError:
            return False
    wait_for(accepting, timeout, "nothing listens on port %d" % port)


class _Reader:
    """Collects everything a descriptor delivers, in a thread."""

    def __init__(self, fd):
        self.fd = fd
        self.data = bytearray()
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while True:
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.data += chunk

    def text(self):
        with self.lock:
            return self.data.decode("latin-1")


def _chunks(sock):
    """What a socket delivers, chunk by chunk, until its end or an error."""
    while True:
        try:
            chunk = sock.recv(65536)
        except OSError:
            return
        if not chunk:
            return
        yield chunk


class _Relay:
    """Listens on 6667; forwards each connection to upstream (if any), records what the
    client sends, and passes server lines on whole so that injected bytes fall between them."""

    def __init__(self, upstream_port):
        self.upstream_port = upstream_port
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", SERVER_PORT))
        self.listener.listen(8)
        self.lock = threading.Lock()
        self.recorded = bytearray()
        self.clients = []
        self.closed = False
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while not self.closed:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            upstream = None
            if self.upstream_port is not None:
                try:
                    upstream = socket.create_connection(("127.0.0.1", self.upstream_port))
                except OSError:
                    client.close()
                    continue
            with self.lock:
                self.clients.append(client)
            threading.Thread(target=self._client_to_server, args=(client, upstream), daemon=True).start()
            if upstream is not None:
                threading.Thread(target=self._server_to_client, args=(upstream, client), daemon=True).start()

    def _client_to_server(self, client, upstream):
        for chunk in _chunks(client):
            with self.lock:
                self.recorded += chunk
            if upstream is not None:
                try:
                    upstream.sendall(chunk)
                except OSError:
                    break
        if upstream is not None:
            upstream.close()

    def _server_to_client(self, upstream, client):
        pending = b""
        for chunk in _chunks(upstream):
            pending += chunk
            cut = pending.rfind(b"\n") + 1
            if cut:
                with self.lock:
                    try:
                        client.sendall(pending[:cut])
                    except OSError:
                        break
                pending = pending[cut:]
        self._close_client(client)

    def _close_client(self, client):
        with self.lock:
            if client in self.clients:
                self.clients.remove(client)
        try:
            client.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        client.close()

    def inject(self, data):
        with self.lock:
            if not self.clients:
                raise RigError("inject: the client is not connected")
            self.clients[-1].sendall(data)

    def drop(self):
        with self.lock:
            clients = list(self.clients)
        for client in clients:
            self._close_client(client)

    def close(self):
        self.closed = True
        try:
            self.listener.shutdown(socket.SHUT_RDWR)  # wakes the accept; close alone does not
        except OSError:
            pass
        self.listener.close()
        self.drop()


class Peer:
    """A scripted IRC user connected straight to the server, behind the relay. It sends its
    registration at once; registered() waits for the welcome."""

    def __init__(self, nick, timeout=10):
        self.nick = nick
        self.sock = socket.create_connection(("127.0.0.1", BACKEND_PORT), timeout=timeout)
        self.sock.settimeout(None)
        self.lock = threading.Lock()
        self.received = []
        self.cursor = 0
        threading.Thread(target=self._run, daemon=True).start()
        self.send("NICK %s" % nick)
        self.send("USER %s 0 * :peer %s" % (nick, nick))

    def registered(self, timeout=10):
        self.expect(r"^:\S+ 001 %s " % re.escape(self.nick), timeout)
        return self

    def join(self, channel):
        """Joins channel and waits for the end of its names reply."""
        self.send("JOIN " + channel)
        self.expect(r"^:\S+ 366 %s %s " % (re.escape(self.nick), re.escape(channel)))

    def _run(self):
        pending = b""
        for chunk in _chunks(self.sock):
            pending += chunk
            while b"\n" in pending:
                raw, pending = pending.split(b"\n", 1)
                line = raw.rstrip(b"\r").decode("latin-1")
                if line.startswith("PING "):
                    self.send("PONG " + line[5:])
                with self.lock:
                    self.received.append(line)

    def send(self, line):
        self.sock.sendall(line.encode("latin-1") + b"\r\n")

    def lines(self):
        with self.lock:
            return list(self.received)

    def expect(self, pattern, timeout=10):
        """The match in the first line after the previous match that matches pattern."""
        regex = re.compile(pattern)

        def find():
            with self.lock:
                for index in range(self.cursor, len(self.received)):
                    match = regex.search(self.received[index])
                    if match:
                        self.cursor = index + 1
                        return match
            return None
        return wait_for(find, timeout, lambda: "peer %s never received /%s/; lines: %r"
                        % (self.nick, pattern, self.lines()[-10:]))

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def _socket_of_another_user(number):
    """Whether the display's socket belongs to another user. In a user namespace the
    process is root by its own ids yet cannot replace another user's socket, so any other
    owner counts (real root merely picks another number)."""
    try:
        owner = os.stat("/tmp/.X11-unix/X%d" % number).st_uid
    except FileNotFoundError:
        return False
    return owner != os.getuid()


def claim_display():
    """A display number that no other run holds, and the open file whose lock keeps it until
    the process ends. Xvfb's own pick (-displayfd alone) takes the lock files of X servers in
    other pid namespaces for stale, so parallel tests all got :0 and broke each other's
    keymap; a lock on a file in the shared /tmp does not."""
    for number in range(100, 1000):
        if _socket_of_another_user(number):
            continue  # left by a killed X server of another user: ours could not replace it
        try:
            fd = os.open("/tmp/tollix-e2e-display-%d.lock" % number, os.O_CREAT | os.O_RDWR, 0o600)
        except PermissionError:
            continue  # another user's lock file: that user may hold the number
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            os.close(fd)
            continue
        return number, fd
    raise RigError("no free display number")


def start_xvfb():
    """A private Xvfb: returns its process, its DISPLAY value and the display's lock.
    Xvfb runs with -nolock: a killed one leaves its lock file, whose pid is often alive in
    the next test's pid namespace, and Xvfb would refuse that display."""
    number, lock = claim_display()
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", ":%d" % number, "-nolock", "-displayfd", str(write_end),
         "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    # Xvfb writes the number and its LF in two writes and ends itself when the second
    # fails: the pipe stays open until the LF has arrived.
    reply = b""
    deadline = time.time() + 15
    while not reply.endswith(b"\n") and time.time() < deadline:
        ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.time()))
        chunk = os.read(read_end, 64) if ready else b""
        if not chunk:
            break
        reply += chunk
    os.close(read_end)
    number = reply.decode().strip()
    if not number:
        server.kill()
        raise RigError("Xvfb did not start")
    return server, ":" + number, lock


class Rig:
    def __init__(self, tollix_path):
        self.tollix = os.path.abspath(tollix_path)
        self.folder = tempfile.mkdtemp(prefix="tollix-e2e-")
        self.processes = []
        self.relay = None
        self.all_peers = []
        self.client = None
        self.display = None
        self.out = None
        self.err = None
        self.server_output = None
        self.server = None
        self.geometry = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        for peer in self.all_peers:
            peer.close()
        if self.relay is not None:
            self.relay.close()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        if self.server_output is not None:
            self.server_output.close()
        for reader in (self.out, self.err):
            if reader is not None:
                reader.thread.join(2)
                try:
                    os.close(reader.fd)
                except OSError:
                    pass
        shutil.rmtree(self.folder, ignore_errors=True)

    # Server side

    def start_server(self, ping_timeout=600):
        if SERVER not in SERVERS:
            raise RigError("TOLLIX_E2E_SERVER is %r; it names one of %s" % (SERVER, ", ".join(SERVERS)))
        self.server_output = open(os.path.join(self.folder, "server.log"), "w+")
        if SERVER == "ngircd":
            command = self._ngircd(ping_timeout)
        else:
            command = self._inspircd(ping_timeout)
        self.server = subprocess.Popen(
            command, cwd=self.folder, stdin=subprocess.DEVNULL,
            stdout=self.server_output, stderr=subprocess.STDOUT)
        self.processes.append(self.server)
        _wait_port(BACKEND_PORT, 10)
        self.relay = _Relay(BACKEND_PORT)

    def _ngircd(self, ping_timeout):
        include = os.path.join(self.folder, "conf.d")
        os.makedirs(include, exist_ok=True)
        config = os.path.join(self.folder, "ngircd.conf")
        ids = ""
        nested = []
        if in_user_namespace():
            ids = "ServerUID = %d\nServerGID = %d\n" % (NGIRCD_UID, NGIRCD_UID)
            nested = ["unshare", "--map-user=%d" % NGIRCD_UID, "--map-group=%d" % NGIRCD_UID]
        with open(config, "w") as f:
            f.write(
                "[Global]\n"
                "Name = %s\nInfo = Tollix test server\nListen = 127.0.0.1\nPorts = %d\n%s"
                "MotdPhrase = Tollix test server\nAdminInfo1 = test\nAdminInfo2 = test\nAdminEMail = test@test\n"
                "PidFile = %s\n"
                "[Limits]\nMaxConnectionsIP = 0\nMaxPenaltyTime = 0\nPingTimeout = %d\n"
                "[Options]\nPAM = no\nDNS = no\nIdent = no\nIncludeDir = %s\n"
                "[Operator]\nName = %s\nPassword = %s\n"
                % (SERVER_NAME, BACKEND_PORT, ids, os.path.join(self.folder, "ngircd.pid"),
                   ping_timeout, include, OPER_NAME, OPER_PASSWORD))
        return nested + ["ngircd", "-n", "-f", config]

    def _inspircd(self, ping_timeout):
        config = os.path.join(self.folder, "inspircd.conf")
        motd = os.path.join(self.folder, "motd.txt")
        with open(motd, "w") as f:
            f.write("Tollix test server\n")
        # No throttling: test lines come in bursts from one address, the relay's and the
        # peers' connections all from 127.0.0.1.
        with open(config, "w") as f:
            f.write(
                '<server name="%s" description="Tollix test server" network="TollixTest">\n'
                '<admin name="test" nick="test" email="test@test">\n'
                '<bind address="127.0.0.1" port="%d" type="clients">\n'
                '<connect name="main" allow="*" resolvehostnames="no" useident="no" pingfreq="%d"\n'
                '         localmax="1000" globalmax="1000" maxconnwarn="no" limit="5000"\n'
                '         threshold="1000000" commandrate="100000000" fakelag="no"\n'
                '         recvq="64K" softsendq="1M" hardsendq="16M">\n'
                '<class name="Kill" commands="KILL">\n'
                '<type name="Killer" classes="Kill">\n'
                '<oper name="%s" password="%s" host="*@*" type="Killer">\n'
                '<path moduledir="/usr/lib/inspircd/modules" configdir="%s" datadir="%s" logdir="%s">\n'
                '<pid file="%s">\n'
                '<files motd="%s">\n'
                % (SERVER_NAME, BACKEND_PORT, ping_timeout, OPER_NAME, OPER_PASSWORD,
                   self.folder, self.folder, self.folder, os.path.join(self.folder, "inspircd.pid"), motd))
        # --runasroot: as root, and as the root of a user namespace for a normal user.
        return ["inspircd", "--config=" + config, "--nofork", "--runasroot", "--nopid"]

    def stop_server(self, timeout=10):
        self.server.terminate()
        try:
            self.server.wait(timeout=timeout * SLOWDOWN)
        except subprocess.TimeoutExpired:
            raise RigError("the server did not end within %.1f s of SIGTERM" % (timeout * SLOWDOWN))

    def start_fake_server(self):
        self.relay = _Relay(None)

    def server_log(self):
        if self.server_output is None:
            return ""
        self.server_output.flush()
        with open(self.server_output.name) as f:
            return f.read()

    def wire(self):
        with self.relay.lock:
            return bytes(self.relay.recorded)

    def wait_wire(self, pattern, timeout=10):
        regex = re.compile(pattern)
        return wait_for(lambda: regex.search(self.wire().decode("latin-1")), timeout,
                        lambda: "the client never sent /%s/; sent: %r" % (pattern, self.wire()[-300:]))

    def wait_connection(self, timeout=10):
        def connected():
            with self.relay.lock:
                return bool(self.relay.clients)
        wait_for(connected, timeout, "the client never connected to port %d" % SERVER_PORT)

    def inject(self, data):
        self.relay.inject(data if isinstance(data, bytes) else data.encode("latin-1"))

    def drop_client(self):
        self.relay.drop()

    def kill_client(self, nick="tollix", reason="closed by the test"):
        """An operator KILLs nick: the server itself closes the client's connection."""
        oper = self.peer("killer")
        oper.send("OPER %s %s" % (OPER_NAME, OPER_PASSWORD))
        oper.expect(r"^:\S+ 381 killer ")
        oper.send("WHOIS " + nick)  # a KILL before the client's registration would miss it
        oper.expect(r"^:\S+ 311 killer %s " % re.escape(nick))
        oper.send("KILL %s :%s" % (nick, reason))

    def peer(self, nick):
        return self.peers([nick])[0]

    def peers(self, nicks):
        """Peers with these nicks, registered side by side (InspIRCd takes a second each)."""
        peers = [Peer(nick) for nick in nicks]
        self.all_peers += peers
        return [peer.registered() for peer in peers]

    def join(self, channel):
        """The client joins channel from its command line; waits for the end of its names."""
        self.click(*COMMAND_LINE)
        self.type("/join " + channel)
        self.key("Return")
        self.wait_log(r"SERVER> :\S+ 366 \S+ %s " % re.escape(channel))

    def join_with_peers(self, channel, nicks, client_first=False, nick="tollix"):
        """The client (registered, with -l) and peers with these nicks in channel. The first
        to join opens it and is its operator: the first peer, or the client if client_first.
        Returns when every peer has seen every later join."""
        peers = self.peers(nicks)
        if client_first:
            self.join(channel)
        for index, peer in enumerate(peers):
            peer.join(channel)
            if client_first:
                self.wait_log(r"SERVER> :%s!\S+ JOIN :?%s\n" % (re.escape(peer.nick), re.escape(channel)))
            for earlier in peers[:index]:
                earlier.expect(r"^:%s!\S+ JOIN :?%s$" % (re.escape(peer.nick), re.escape(channel)))
        if not client_first:
            self.join(channel)
            for peer in peers:
                peer.expect(r"^:%s!\S+ JOIN :?%s$" % (re.escape(nick), re.escape(channel)))
        return peers

    # Client

    def _start_display(self):
        server, self.display, self.display_lock = start_xvfb()
        self.processes.append(server)

        def answers():
            return subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env(),
                                  capture_output=True, timeout=10).returncode == 0
        # Under load Xvfb has written its number some time before a client's first
        # connection succeeds; the client would end with "Can't open display".
        wait_for(answers, 10, "Xvfb %s does not answer" % self.display)

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def start_client(self, args, cwd=None, close_stdin=False, stdout_pipe=False, env=None):
        if self.display is None:
            self._start_display()
        if stdout_pipe:
            master, slave = os.pipe()
        else:
            master, slave = os.openpty()
            tty.setraw(slave)
        stderr_read, stderr_write = os.pipe()
        self.client = subprocess.Popen(
            [self.tollix] + list(args), cwd=cwd or self.folder, env=dict(self.env(), **(env or {})),
            stdin=subprocess.DEVNULL, stdout=slave, stderr=stderr_write,
            preexec_fn=(lambda: os.close(0)) if close_stdin else None)
        self.processes.append(self.client)
        os.close(slave)
        os.close(stderr_write)
        self.out = _Reader(master)
        self.err = _Reader(stderr_read)
        return self.client

    def start_session(self):
        """The usual start: the server, the client connecting to it with its log, registered."""
        self.start_server()
        self.start_client(["-s", "127.0.0.1", "-l"])
        self.wait_registered()

    def wait_registered(self, nick="tollix"):
        self.wait_log(r"SERVER> :\S+ 001 %s " % re.escape(nick))
        self.wait_window()

    def log(self):
        return self.out.text()

    def stderr(self):
        return self.err.text()

    def wait_log(self, pattern, timeout=10):
        regex = re.compile(pattern)
        return wait_for(lambda: regex.search(self.log()), timeout,
                        lambda: "the log never showed /%s/; log: %r" % (pattern, self.log()[-500:]))

    def wait_stderr(self, pattern, timeout=10):
        regex = re.compile(pattern)
        return wait_for(lambda: regex.search(self.stderr()), timeout,
                        lambda: "standard error never showed /%s/; it holds: %r"
                        % (pattern, self.stderr()[-500:]))

    def alive(self):
        return self.client is not None and self.client.poll() is None

    def wait_exit(self, timeout=10):
        try:
            status = self.client.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise RigError("the client did not end within %.1f s" % timeout)
        self.out.thread.join(2)
        self.err.thread.join(2)
        return status

    # GUI

    def xdotool(self, *args):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(),
                                capture_output=True, text=True, timeout=10)
        return result.stdout

    def _geometry(self, wid):
        shell = self.xdotool("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        if not all(k in values for k in ("X", "Y", "WIDTH", "HEIGHT")):
            return None  # gone between the search and the question
        return (int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    def windows(self):
        """(id, name, (x, y, width, height)) of every visible window of the toolkit."""
        found = []
        for wid in self.xdotool("search", "--onlyvisible", "--class", "FLTK").split():
            found.append((wid, self.xdotool("getwindowname", wid).rstrip("\n"), self._geometry(wid)))
        return found

    def wait_window(self, name="Tollix 1.0", timeout=10):
        def geometry():
            for _, title, box in self.windows():
                if title == name:
                    return box
            return None
        found = wait_for(geometry, timeout,
                         lambda: "no window named %r appeared; windows: %r" % (name, self.windows()))
        if name == "Tollix 1.0":
            self.geometry = found
        return found

    def _main_origin(self):
        if self.geometry is None:
            self.wait_window()
        return self.geometry[0], self.geometry[1]

    def move(self, x, y):
        ox, oy = self._main_origin()
        self.xdotool("mousemove", ox + x, oy + y)

    def click(self, x, y):
        ox, oy = self._main_origin()
        self.xdotool("mousemove", ox + x, oy + y, "click", "1")

    def type(self, text):
        self.xdotool("type", "--delay", "8", "--", text)

    def key(self, name):
        self.xdotool("key", name)

    def enter(self, line):
        self.type(line)
        self.key("Return")

    def close_window(self, name="Tollix 1.0"):
        """What a window manager does when the user closes a window's frame: it sends the
        window WM_DELETE_WINDOW in a WM_PROTOCOLS client message. (xdotool windowclose
        destroys the window instead, which no window manager does.)"""
        import ctypes
        import ctypes.util

        class ClientMessage(ctypes.Structure):  # XClientMessageEvent
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):  # XEvent: 24 longs
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        wids = [int(wid) for wid, title, _ in self.windows() if title == name]
        if not wids:
            raise RigError("close_window: no window named %r; windows: %r" % (name, self.windows()))
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(Event)]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RigError("close_window: cannot open display %s" % self.display)
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = wids[0]
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, wids[0], 0, 0, ctypes.byref(event))
        x11.XSync(display, 0)
        x11.XCloseDisplay(display)

    def pixel_rows(self, box, screen=False):
        """The (r, g, b) pixels of a box on the screen now, row by row; the box is
        (x, y, width, height) in main-window coordinates, or screen ones."""
        ox, oy = (0, 0) if screen else self._main_origin()
        x, y, width, height = box
        raw = subprocess.run(
            ["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, ox + x, oy + y),
             "-depth", "8", "rgb:-"], env=self.env(), capture_output=True, check=True, timeout=20).stdout
        if len(raw) != width * height * 3:
            raise RigError("the screen holds no box %r at %r (got %d bytes)" % (box, (ox, oy), len(raw)))
        stride = width * 3
        return [[tuple(raw[row + i:row + i + 3]) for i in range(0, stride, 3)]
                for row in range(0, len(raw), stride)]

    def chat_lines(self):
        return line_images(self.pixel_rows(CHAT_TEXT))

    def wait_chat_lines(self, count, timeout=10):
        def shown():
            lines = self.chat_lines()
            return lines if len(lines) == count else None
        return wait_for(shown, timeout, lambda: "the chat view never showed %d lines (it shows %d)"
                        % (count, len(self.chat_lines())))

    def screenshot(self, name):
        os.makedirs(ARTEFACTS, exist_ok=True)
        path = os.path.join(os.path.abspath(ARTEFACTS), name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env(),
                       capture_output=True, timeout=20)
        return path
