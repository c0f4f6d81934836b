// The descriptor callback under a flood: all waiting lines in one pass, once and in order,
// without blocking when nothing more waits, and a bounded pass while data keeps coming.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "client/server_connection.h"

namespace {

// Global because the line handler is a plain function that receives nothing but the line.
std::vector<std::string> lines_seen;
ServerConnection *nested_connection;  // set: the handler runs a nested pass at "nest"

// Copies the text before starting a nested pass, and tests the copy, so it does not depend on what
// the nested pass does to the buffer behind line.
void record_line(char *line)
{
    lines_seen.push_back(line);
    if (nested_connection != nullptr && lines_seen.back() == "nest")
        socket_ready_cb(nested_connection->descriptor, nested_connection);
}

std::string numbered_lines(int first, int count, const char *ending)
{
    std::string bytes;
    for (int i = first; i < first + count; i++)
        bytes += "line " + std::to_string(i) + std::string(90, 'x') + ending;
    return bytes;
}

// Must build the same text as numbered_lines, without the ending.
std::vector<std::string> expected_numbered(int first, int count)
{
    std::vector<std::string> lines;
    for (int i = first; i < first + count; i++)
        lines.push_back("line " + std::to_string(i) + std::string(90, 'x'));
    return lines;
}

class ReadPassTest : public ::testing::Test {
protected:
    ServerConnection connection;
    int peer = -1;

    void SetUp() override
    {
        int ends[2];
        // Both ends stay in blocking mode, so a read too many would wait for data that does not
        // come.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        connection.descriptor = ends[0];
        connection.set_line_handler(record_line);
        peer = ends[1];
        lines_seen.clear();
        nested_connection = nullptr;
        alarm(20);  // a pass that blocks on an empty socket fails the test instead of hanging
    }

    void TearDown() override
    {
        // Cancels the pending SIGALRM, which would otherwise end the process during a later test.
        alarm(0);
        // An ended connection has descriptor 0, so the test for > 0 keeps standard input open.
        if (connection.descriptor > 0)
            close(connection.descriptor);
        if (peer >= 0)
            close(peer);
    }

    // Repeats write because it may accept only part of the bytes. The function returns void, which
    // ASSERT_GT requires.
    void write_all(const std::string &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(peer, bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += (size_t)n;
        }
    }

    // Calls the callback directly with the connection as its data argument, so no event loop is
    // needed.
    void pass() { socket_ready_cb(connection.descriptor, &connection); }
};

TEST_F(ReadPassTest, OnePassHandsOnEveryWaitingLineInOrder)
{
    // 500 lines of about 100 bytes: many times the 2048-byte buffer, far below the socket's room.
    write_all(numbered_lines(1, 250, "\r\n") + numbered_lines(251, 250, "\n"));
    pass();
    EXPECT_EQ(lines_seen, expected_numbered(1, 500));
}

TEST_F(ReadPassTest, AnIncompleteLastLineWaitsWithoutBlockingThePass)
{
    // "the thi" has no LF, so it stays in the connection's buffer until the second pass supplies
    // "rd line".
    write_all("first\r\nsecond\nthe thi");
    pass();
    EXPECT_EQ(lines_seen, (std::vector<std::string>{"first", "second"}));
    write_all("rd line\n");
    pass();
    EXPECT_EQ(lines_seen, (std::vector<std::string>{"first", "second", "the third line"}));
}

TEST_F(ReadPassTest, EndsWithTheConnectionAfterItsLastLines)
{
    write_all(numbered_lines(1, 100, "\r\n"));
    // Closed before the pass, so the 100 lines and the end of the stream are met in one go; the
    // lines must come first.
    close(peer);
    peer = -1;
    // Saved now because the field reads 0 after the connection has ended.
    int descriptor = connection.descriptor;
    testing::internal::CaptureStderr();
    pass();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Connection closed.\n");
    EXPECT_EQ(lines_seen, expected_numbered(1, 100));
    EXPECT_EQ(connection.descriptor, 0);
    close(descriptor);
}

TEST_F(ReadPassTest, ANestedPassInsideTheHandlerRepeatsAndLosesNothing)
{
    nested_connection = &connection;
    // "nest" has 200 lines on either side, so the nested pass starts while later lines are still
    // waiting and must leave none to be handed on twice.
    write_all(numbered_lines(1, 200, "\n") + "nest\n" + numbered_lines(201, 200, "\n"));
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
    // The writer keeps the socket supplied during both passes. Its two shared values are atomic
    // because the main thread reads and sets them at the same time.
    std::thread writer([&] {
        for (int i = 1; !stop; i++) {
            std::string line = numbered_lines(i, 1, "\n");
            size_t done = 0;
            while (done < line.size() && !stop) {
                // Without MSG_DONTWAIT the thread could block on a full socket, miss stop and
                // leave join waiting.
                ssize_t n = send(peer, line.data() + done, line.size() - done, MSG_DONTWAIT);
                if (n > 0)
                    done += (size_t)n;
                else
                    std::this_thread::yield();
            }
            written = i;
        }
    });
    // Fifty complete lines are waiting before the first pass, which is what the check on
    // after_first relies on.
    while (written < 50)
        std::this_thread::yield();
    auto start = std::chrono::steady_clock::now();
    pass();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t after_first = lines_seen.size();
    pass();
    // Stop comes before join, or the writer would not finish. Both come before the checks, so the
    // thread no longer uses the locals.
    stop = true;
    writer.join();
    // Far above the pass's bound, so only a pass that never ends fails here.
    EXPECT_LT(seconds, 5.0);
    EXPECT_GE(after_first, 50u);
    EXPECT_GT(lines_seen.size(), after_first);
    // Numbering by the count received shows a gap, a repeat or a swap between the two passes; a
    // line left half sent is not counted.
    EXPECT_EQ(lines_seen, expected_numbered(1, (int)lines_seen.size()));
}

}  // namespace
