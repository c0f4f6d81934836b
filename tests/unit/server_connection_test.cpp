// The server connection over real sockets: line cutting, nested receive, reading under a
// flood, one-line send, login, and a connect that waits while the event loop runs.
#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "client/options.h"
#include "client/server_connection.h"
#include "tests/support/listener.h"
#include "tests/support/socket_bytes.h"
#include "tests/support/wire_pair.h"

namespace {

// Global because a line handler is a plain function that receives nothing but the text. Tests
// clear it before they compare.
std::vector<std::string> lines_seen;

void record_line(char *line)
{
    // Stores a copy, which stays valid after the handler returns and the connection reuses its
    // memory.
    lines_seen.push_back(line);
}

std::vector<std::string> alerts_seen;

void record_alert(const char *message)
{
    alerts_seen.push_back(message);
}

// Bytes the kernel holds unread, not those already in the connection's buffer. The count starts at
// 0, so a failing ioctl reads as nothing waiting and ends the loops built on it.
int bytes_waiting(int fd)
{
    int count = 0;
    ioctl(fd, FIONREAD, &count);
    return count;
}

// connection.descriptor is one end of a socket pair; the test talks through wire.
class ConnectionTest : public ::testing::Test {
protected:
    ServerConnection connection;
    // Declared after connection because its initializer uses that member, and members are built in
    // the order of declaration.
    WirePair wire{SOCK_STREAM, connection};

    void SetUp() override
    {
        connection.set_line_handler(record_line);
        lines_seen.clear();
        // A global switch, set back here so that logging left on by another test cannot add
        // output.
        log_traffic = 0;
    }

    // Writes bytes from the server's side and receives until none are left unread.
    void arrive(const std::string &bytes)
    {
        ASSERT_TRUE(wire.write_all(bytes));
        // Asks before each receive, because a receive on an empty blocking socket would wait
        // forever. An unfinished line stays in the connection's buffer for the next call.
        while (bytes_waiting(connection.descriptor) > 0)
            connection.receive();
    }
};

struct ReceiveCase {
    const char *name;
    // Each entry is written and fully received before the next is written, which fixes where a
    // line is split between reads.
    std::vector<std::string> reads;
    std::vector<std::string> lines;
    const char *error_output;
};

TEST_F(ConnectionTest, CutsLinesAtLineFeed)
{
    const std::string overlong_2048(2048, 'x');
    const std::string overlong_5000(5000, 'y');
    // 2047 characters and their LF come to 2048 bytes and still pass whole; 2048 characters
    // without LF are over-long. The NUL case gives its length, 6, so that the literal is not cut
    // at the NUL; the line still ends at its LF, but as a C string the handler sees just "a". Of
    // several CRs before the LF only the last is removed.
    const ReceiveCase cases[] = {
        {"line in two reads", {"PING :irc.ex", "ample.net\r\n"}, {"PING :irc.example.net"}, ""},
        {"several lines, rest waits", {"a\nb\r\nc", "d\n"}, {"a", "b", "cd"}, ""},
        {"LF, CR LF, CR CR LF", {"x\n", "y\r\n", "z\r\r\n"}, {"x", "y", "z\r"}, ""},
        {"CR inside a line stays", {"a\rb\n"}, {"a\rb"}, ""},
        {"NUL ends the text", {std::string("a\0b\nc\n", 6)}, {"a", "c"}, ""},
        {"empty lines", {"\n", "\r\n"}, {"", ""}, ""},
        {"2047 characters whole", {std::string(2047, 'w') + "\n"}, {std::string(2047, 'w')}, ""},
        {"2048 without LF", {overlong_2048, "\nok\n"}, {"ok"}, "Line exceeded buffer length!\n"},
        {"5000 without LF", {overlong_5000 + "\nok\n"}, {"ok"}, "Line exceeded buffer length!\n"},
        {"tail of an over-long line in its own read",
         {overlong_2048, "tail of it", " and more\nok\n"}, {"ok"}, "Line exceeded buffer length!\n"},
    };
    for (const ReceiveCase &c : cases) {
        SCOPED_TRACE(c.name);
        lines_seen.clear();
        // All cases share one connection, so a case that fails halfway must not pass its buffered
        // bytes or its skipping state on to the next.
        connection.fill_count = 0;
        connection.skipping_line = false;
        testing::internal::CaptureStderr();
        for (const std::string &bytes : c.reads)
            arrive(bytes);
        // The message must appear once per over-long line, however many reads its tail takes: the
        // connection goes on skipping until the LF and then resumes with "ok".
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error_output);
        EXPECT_EQ(lines_seen, c.lines);
        EXPECT_EQ(connection.fill_count, 0);
    }
}

TEST_F(ConnectionTest, EndOfStreamEndsTheConnectionOnce)
{
    ASSERT_TRUE(wire.write_all("PING :a\nhalf a li"));
    wire.close_peer();
    testing::internal::CaptureStderr();
    // Enough calls to take in the data, meet the end of the stream and run once more without a
    // connection. The unfinished "half a li" is dropped, not handed on as a line.
    for (int i = 0; i < 3; i++)
        connection.receive();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Connection closed.\n");
    EXPECT_EQ(lines_seen, std::vector<std::string>{"PING :a"});
    // Descriptor 0 stands for no connection, and send answers that state with -1.
    EXPECT_EQ(connection.descriptor, 0);
    EXPECT_EQ(connection.send("PONG :a\n"), -1);
}

TEST_F(ConnectionTest, ReadErrorReportedOnceAndConnectionEnded)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_TRUE(write_all(pipe_ends[1], "x\n"));
    // The socket end is closed here because its number is overwritten on the next line.
    close(connection.descriptor);
    connection.descriptor = pipe_ends[0];  // recv on a pipe fails with ENOTSOCK
    testing::internal::CaptureStderr();
    // The failing call returns 1. The second finds no connection, returns 0 and prints nothing.
    EXPECT_EQ(connection.receive(), 1);
    EXPECT_EQ(connection.receive(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Connection error");
    EXPECT_EQ(connection.descriptor, 0);
    EXPECT_EQ(fcntl(pipe_ends[0], F_GETFD), -1) << "the descriptor is closed";
    close(pipe_ends[1]);
}

TEST_F(ConnectionTest, NothingToReadIsNoFailure)
{
    // With O_NONBLOCK an empty socket makes recv fail with EAGAIN, which must not be taken for a
    // broken connection.
    fcntl(connection.descriptor, F_SETFL, O_NONBLOCK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(connection.receive(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(connection.descriptor, 0);
}

// A handler that runs a nested receive while it holds its line, as a modal prompt does.
ServerConnection *nested_connection;
// Set by the test before any line arrives, because the handler has no parameter through which it
// could reach the connection or the wire.
WirePair *nested_wire;
bool outer_text_kept;

void prompting_handler(char *line)
{
    lines_seen.push_back(line);
    if (strcmp(line, "PROMPT") != 0)
        return;
    // "D" completes the "C" that the outer read left behind, so the nested receive has to continue
    // from the outer one's remaining bytes. The 1500 characters are there to run over the place
    // where PROMPT arrived, should the handler's line still point into the shared buffer.
    ASSERT_TRUE(nested_wire->write_all("D\nE\n" + std::string(1500, 'f') + "\n"));
    while (bytes_waiting(nested_connection->descriptor) > 0)
        nested_connection->receive();
    // The outer handler goes on using its line after the nested receive, so the text has to
    // survive it.
    outer_text_kept = strcmp(line, "PROMPT") == 0;
}

TEST_F(ConnectionTest, NestedReceivePassesEveryLineOnceInOrder)
{
    nested_connection = &connection;
    nested_wire = &wire;
    outer_text_kept = false;
    connection.set_line_handler(prompting_handler);
    arrive("A\nPROMPT\nB\nC");
    arrive("G\n");
    // The outer read delivers A and PROMPT; the nested receives deliver B, CD, E and the long
    // line. Back in the outer receive, B must not come a second time. G arrives afterwards and
    // shows that the buffer state is still consistent.
    const std::vector<std::string> expected = {"A", "PROMPT", "B", "CD", "E", std::string(1500, 'f'), "G"};
    EXPECT_EQ(lines_seen, expected);
    EXPECT_TRUE(outer_text_kept);
}

struct SendCase {
    const char *name;
    std::string text;
    // The exact bytes the peer should see; send must return their number, not the length of the
    // text it was given.
    std::string wire;
};

TEST_F(ConnectionTest, SendPutsOneBoundedLineOnTheWire)
{
    const std::string long_text(600, 'a');
    // The limit is 510 characters, command included, plus the final LF, so a cut line is still
    // terminated. A CR or LF inside the text becomes one blank each: "hi\r\nQUIT" goes out as "hi
    // QUIT" and cannot start a second command.
    const SendCase cases[] = {
        {"plain line", "NICK bob\n", "NICK bob\n"},
        {"510 characters stay", std::string(510, 'b') + "\n", std::string(510, 'b') + "\n"},
        {"511 characters cut", std::string(511, 'c') + "\n", std::string(510, 'c') + "\n"},
        {"600 characters cut", "PRIVMSG #x :" + long_text + "\n", ("PRIVMSG #x :" + long_text).substr(0, 510) + "\n"},
        {"cut by the send buffer", std::string(1500, 'd') + "\n", std::string(510, 'd') + "\n"},
        {"CR LF inside", "PRIVMSG #x :hi\r\nQUIT\n", "PRIVMSG #x :hi  QUIT\n"},
        {"LF inside", "PRIVMSG #x :a\nb\n", "PRIVMSG #x :a b\n"},
        {"no final LF added", "PING", "PING"},
    };
    for (const SendCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Text goes in as an argument to "%s", because send treats its first parameter as a format
        // and would interpret a percent sign.
        EXPECT_EQ(connection.send("%s", c.text.c_str()), (int)c.wire.size());
        EXPECT_EQ(wire.read_all(), c.wire);
    }
}

TEST_F(ConnectionTest, SendLogsTheLineWithAnExtraBlankLine)
{
    log_traffic = 1;
    testing::internal::CaptureStdout();
    connection.send("PONG %s\n", ":irc.example.net");
    fflush(stdout);
    // The first LF belongs to the line sent, the second is added by the log.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TOLLIX> PONG :irc.example.net\n\n");
    log_traffic = 0;
}

TEST_F(ConnectionTest, SendWithoutConnectionTransmitsNothing)
{
    // Descriptor 0 made a live socket: a send on it would show up at the peer.
    int saved_stdin = dup(0);
    ASSERT_EQ(dup2(connection.descriptor, 0), 0);
    // Both values mean no connection. With 0 a careless send would reach the socket now standing
    // in for standard input; with -1 it would fail by itself.
    for (int none : {0, -1}) {
        connection.descriptor = none;
        EXPECT_EQ(connection.send("NICK bob\n"), -1);
    }
    EXPECT_EQ(wire.read_all(), "");
    // Standard input is put back for the tests that run later in this process.
    dup2(saved_stdin, 0);
    close(saved_stdin);
    connection.descriptor = 0;
}

TEST_F(ConnectionTest, SendToAClosedPeerFailsWithoutKillingTheProcess)
{
    wire.close_peer();
    // Writing to a socket whose peer has gone raises SIGPIPE, which ends a process by default.
    // Reaching the comparison at all is half of the test.
    EXPECT_EQ(connection.send("NICK bob\n"), -1);
}

// The descriptor callback under a flood: all waiting lines in one pass, once and in order,
// without blocking when nothing more waits, and a bounded pass while data keeps coming.

// With nested_connection set, the line "nest" runs a nested pass inside its handler.
void record_line_nesting(char *line)
{
    lines_seen.push_back(line);
    // Without a nested_connection this handler just records. The comparison uses the copy stored a
    // moment ago, not the connection's memory.
    if (nested_connection != nullptr && lines_seen.back() == "nest")
        socket_ready_cb(nested_connection->descriptor, nested_connection);
}

// The number in each line makes a lost, repeated or swapped line show up in a comparison; the 90
// letters bring it to about 100 bytes.
std::string numbered_lines(int first, int count, const char *ending)
{
    std::string bytes;
    for (int i = first; i < first + count; i++)
        bytes += "line " + std::to_string(i) + std::string(90, 'x') + ending;
    return bytes;
}

// The same texts without their endings; a change to numbered_lines has to be made here too.
std::vector<std::string> expected_numbered(int first, int count)
{
    std::vector<std::string> lines;
    for (int i = first; i < first + count; i++)
        lines.push_back("line " + std::to_string(i) + std::string(90, 'x'));
    return lines;
}

class ReadPassTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        // Has to follow the base SetUp, which installs the plain recorder.
        connection.set_line_handler(record_line_nesting);
        // An earlier test may have left this pointing at a connection that no longer exists.
        nested_connection = nullptr;
        alarm(20);  // a pass that blocks on an empty socket fails the test instead of hanging
    }

    void TearDown() override
    {
        // Cancels the pending alarm, which would otherwise go off during a later test.
        alarm(0);
        ConnectionTest::TearDown();
    }

    // Calls the callback directly, as the event loop would for a readable descriptor, so a test
    // decides exactly how many passes run.
    void pass() { socket_ready_cb(connection.descriptor, &connection); }
};

TEST_F(ReadPassTest, OnePassHandsOnEveryWaitingLineInOrder)
{
    // 500 lines of about 100 bytes: many times the 2048-byte buffer, far below the socket's room.
    ASSERT_TRUE(wire.write_all(numbered_lines(1, 250, "\r\n") + numbered_lines(251, 250, "\n")));
    pass();
    EXPECT_EQ(lines_seen, expected_numbered(1, 500));
}

TEST_F(ReadPassTest, AnIncompleteLastLineWaitsWithoutBlockingThePass)
{
    ASSERT_TRUE(wire.write_all("first\r\nsecond\nthe thi"));
    // The pass hands on two lines and returns, leaving "the thi" in the buffer; the next pass
    // joins it with "rd line".
    pass();
    EXPECT_EQ(lines_seen, (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(wire.write_all("rd line\n"));
    pass();
    EXPECT_EQ(lines_seen, (std::vector<std::string>{"first", "second", "the third line"}));
}

TEST_F(ReadPassTest, EndsWithTheConnectionAfterItsLastLines)
{
    ASSERT_TRUE(wire.write_all(numbered_lines(1, 100, "\r\n")));
    wire.close_peer();
    testing::internal::CaptureStderr();
    // One pass must first deliver the hundred lines still in the socket and then notice the end of
    // the stream, although the peer is closed before it starts.
    pass();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Connection closed.\n");
    EXPECT_EQ(lines_seen, expected_numbered(1, 100));
    EXPECT_EQ(connection.descriptor, 0);
}

TEST_F(ReadPassTest, ANestedPassInsideTheHandlerRepeatsAndLosesNothing)
{
    nested_connection = &connection;
    ASSERT_TRUE(wire.write_all(numbered_lines(1, 200, "\n") + "nest\n" + numbered_lines(201, 200, "\n")));
    // At "nest" the inner pass takes over whatever is still buffered or in the socket. When it
    // returns, the outer pass must go on from the updated state, not from positions it remembered,
    // or lines would come twice.
    pass();
    std::vector<std::string> expected = expected_numbered(1, 200);
    expected.push_back("nest");
    for (const std::string &line : expected_numbered(201, 200))
        expected.push_back(line);
    EXPECT_EQ(lines_seen, expected);
}

TEST_F(ReadPassTest, APassEndsWhileTheFloodGoesOnAndTheNextOneContinuesIt)
{
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        for (int i = 1; !stop; i++) {
            std::string line = numbered_lines(i, 1, "\n");
            size_t done = 0;
            // Tests stop here as well: with nobody reading, the socket stays full, and a writer
            // stuck on one line would make join hang.
            while (done < line.size() && !stop) {
                // MSG_DONTWAIT makes a full socket return at once instead of blocking the thread,
                // so it can notice stop.
                ssize_t n = send(wire.peer(), line.data() + done, line.size() - done, MSG_DONTWAIT);
                if (n > 0)
                    done += (size_t)n;
                else
                    std::this_thread::yield();
            }
            written = i;
        }
    });
    // Ensures that 50 complete lines have been written before the first pass, which the check of
    // after_first relies on.
    while (written < 50)
        std::this_thread::yield();
    auto start = std::chrono::steady_clock::now();
    pass();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t after_first = lines_seen.size();
    // The first pass may have ended in the middle of a line; the second has to complete it.
    pass();
    stop = true;
    // Joined before the checks, because destroying a thread that is still joinable terminates the
    // program.
    writer.join();
    // Far above the pass's bound, so only a pass that never ends fails here.
    EXPECT_LT(seconds, 5.0);
    EXPECT_GE(after_first, 50u);
    EXPECT_GT(lines_seen.size(), after_first);
    // An unbroken sequence from 1 shows that nothing was lost or repeated where one pass ended and
    // the next began.
    EXPECT_EQ(lines_seen, expected_numbered(1, (int)lines_seen.size()));
}

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        alerts_seen.clear();
        // Sends alerts to the recorder, so the tests can compare their texts.
        connection_alert = record_alert;
        log_traffic = 1;
    }
    void TearDown() override
    {
        log_traffic = 0;
        // irc_connection is global and outlives the fixture, so each test has to leave it
        // disconnected.
        irc_connection.disconnect();
    }
};

TEST_F(LoginTest, RegistersWithUserAndNick)
{
    Listener listener;
    unsigned short port = listener.port();
    // For port 40000 this is 105536, and the cast to unsigned short gives 40000 again.
    int wide_port = 65536 + port;  // only the low 16 bits count
    testing::internal::CaptureStdout();
    EXPECT_EQ(login("127.0.0.1", (unsigned short)wide_port, "bob"), 0);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "TOLLIX> USER bob localhost 127.0.0.1 bob\n\nTOLLIX> NICK bob\n\n");
    EXPECT_TRUE(alerts_seen.empty());
    EXPECT_TRUE(irc_connection.connected());
    EXPECT_EQ(fcntl(irc_connection.descriptor, F_GETFL) & O_NONBLOCK, 0)
        << "blocking again, so a send delivers its whole line";
    // Accepting after login has returned works because the kernel completes the handshake for a
    // listening socket by itself.
    int server_side = listener.accept_peer();
    ASSERT_GE(server_side, 0);
    EXPECT_EQ(read_waiting(server_side), "USER bob localhost 127.0.0.1 bob\nNICK bob\n");

    // The toolkit's descriptor watch hands what arrives to the line handler.
    lines_seen.clear();
    irc_connection.set_line_handler(record_line);
    ASSERT_TRUE(write_all(server_side, ":irc.test 001 bob :Welcome\r\n"));
    // At most 50 waits of 0.1 seconds, about five in all, ending as soon as a line has come in.
    for (int i = 0; i < 50 && lines_seen.empty(); i++)
        Fl::wait(0.1);
    EXPECT_EQ(lines_seen, std::vector<std::string>{":irc.test 001 bob :Welcome"});

    // A new connect ends the old one first and starts with an empty buffer.
    irc_connection.fill_count = 5;
    testing::internal::CaptureStdout();
    login("127.0.0.1", port, "bob");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(irc_connection.fill_count, 0);
    char byte;
    // recv returns 0 at the end of the stream. The login lines were read above, so no old bytes
    // stand before it.
    EXPECT_EQ(recv(server_side, &byte, 1, 0), 0) << "the old socket is closed";
    close(server_side);
}

struct FailedLoginCase {
    const char *name;
    const char *host;
    bool closed_port;
    const char *alert;
};

TEST_F(LoginTest, FailedConnectAlertsLogsAndLivesOn)
{
    unsigned short port = Listener().port();  // that listener ends at once: nothing listens there
    const FailedLoginCase cases[] = {
        {"name does not resolve", "no-such-host.invalid", false, "Cannot retrieve IP address for this server name!\n"},
        {"nothing listens", "127.0.0.1", true, "Cannot establish connection to server!\n"},
    };
    for (const FailedLoginCase &c : cases) {
        SCOPED_TRACE(c.name);
        alerts_seen.clear();
        testing::internal::CaptureStdout();
        // A failed connect also returns 0, so the result says nothing about success; the alert and
        // connected() do.
        EXPECT_EQ(login(c.host, c.closed_port ? port : 6667, "tollix"), 0);
        fflush(stdout);
        std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_EQ(alerts_seen, std::vector<std::string>{c.alert});
        // Both lines are logged although there is no connection, so the log shows what was to be
        // sent, not what arrived.
        EXPECT_EQ(logged, std::string("TOLLIX> USER tollix localhost ") + c.host +
                              " tollix\n\nTOLLIX> NICK tollix\n\n");
        EXPECT_FALSE(irc_connection.connected());
        EXPECT_EQ(irc_connection.descriptor, 0) << "no unconnected socket is left open";
        EXPECT_EQ(irc_connection.send("NICK x\n"), -1);
    }
}

// A listener whose accept queue is full: one connection that it never accepts fills its
// backlog of 0, and the next connect to it waits, as towards a host that drops packets.
class HangingListener {
public:
    HangingListener()
    {
        // Read in the body, when listener_ is already built; port is declared before it and could
        // not be initialised from it.
        port = listener_.port();
        held_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ::connect(held_, (sockaddr *)&address, sizeof address);
    }
    ~HangingListener() { close(held_); }
    unsigned short port;

private:
    // The 0 is the backlog, which lets the single held connection fill the queue.
    Listener listener_{0};
    int held_;
};

// What runs from a timeout while the login towards a HangingListener waits.
unsigned short newer_port;
bool waiting_seen_unconnected;

void newer_login(void *)
{
    // A connect still in progress must not count as connected, and a send during it must fail
    // instead of using the unfinished socket.
    waiting_seen_unconnected = !irc_connection.connected() && irc_connection.send("PING x\n") == -1;
    // This login runs inside the event loop of the older one and on the same irc_connection. When
    // it returns, the older call resumes and has to find out that it was replaced.
    login("127.0.0.1", newer_port, "newer");
}

void disconnect_meanwhile(void *)
{
    waiting_seen_unconnected = !irc_connection.connected();
    irc_connection.disconnect();
}

TEST_F(LoginTest, AConnectThatWaitsIsAbandonedByANewerLoginOrADisconnect)
{
    struct {
        const char *name;
        Fl_Timeout_Handler meanwhile;
        const char *log;
        bool connected;
    } cases[] = {
        {"newer login", newer_login,
         "TOLLIX> PING x\n\nTOLLIX> USER newer localhost 127.0.0.1 newer\n\nTOLLIX> NICK newer\n\n", true},
        {"disconnect", disconnect_meanwhile, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // New listeners for every case, so that each starts with a freshly filled queue and no
        // connection left from the case before.
        HangingListener hanging;
        Listener working;
        newer_port = working.port();
        alerts_seen.clear();
        waiting_seen_unconnected = false;
        // The timeout fires only if the event loop runs, and the login below is what runs it.
        // After 0.3 seconds the handler therefore acts in the middle of the waiting connect.
        Fl::add_timeout(0.3, c.meanwhile);
        testing::internal::CaptureStdout();
        // Being abandoned is not reported as an error: the result is 0 and no alert is raised.
        EXPECT_EQ(login("127.0.0.1", hanging.port, "older"), 0);
        fflush(stdout);
        // The older login sent and logged nothing, on neither connection; the PING sent
        // while it waited went nowhere.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        EXPECT_TRUE(waiting_seen_unconnected) << "the event loop ran while the connect waited";
        EXPECT_TRUE(alerts_seen.empty());
        EXPECT_EQ(irc_connection.connected(), c.connected);
        if (c.connected) {
            int server_side = working.accept_peer();
            // The working listener sees the newer registration alone, so the older login did not
            // write to the connection that replaced its own.
            EXPECT_EQ(read_waiting(server_side), "USER newer localhost 127.0.0.1 newer\nNICK newer\n");
            close(server_side);
        }
        // Ends the newer login's connection before the next case expects to start without one.
        irc_connection.disconnect();
    }
}

}  // namespace
