// Bytes in and out of a test's own end of a socket: write all, read what waits.
#include "tests/support/socket_bytes.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// One read of the test's side: many lines of the client at once.
constexpr size_t READ_CHUNK_SIZE = 4096;

// send where it is a socket (MSG_NOSIGNAL), write where it is not (a pipe).
static ssize_t write_some(int descriptor, const char *bytes, size_t length)
{
    ssize_t count = send(descriptor, bytes, length, MSG_NOSIGNAL);
    if (count < 0 && errno == ENOTSOCK)
        count = write(descriptor, bytes, length);
    return count;
}

bool write_all(int descriptor, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = write_some(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room = {descriptor, POLLOUT, 0};
            poll(&room, 1, -1);
            continue;
        }
        if (count <= 0)
            return false;
        done += (size_t)count;
    }
    return true;
}

std::string read_waiting(int descriptor)
{
    std::string bytes;
    char chunk[READ_CHUNK_SIZE];
    ssize_t count;
    while ((count = recv(descriptor, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
        bytes.append(chunk, (size_t)count);
    return bytes;
}

static bool holds_line_with(const std::string &bytes, const std::string &marker)
{
    size_t at = bytes.find(marker);
    return at != std::string::npos && bytes.find('\n', at) != std::string::npos;
}

std::string read_line_with(int descriptor, const std::string &marker, int timeout_ms)
{
    std::string bytes;
    char chunk[READ_CHUNK_SIZE];
    pollfd ready = {descriptor, POLLIN, 0};
    while (!holds_line_with(bytes, marker) && poll(&ready, 1, timeout_ms) == 1) {
        ssize_t count = read(descriptor, chunk, sizeof chunk);
        if (count <= 0)
            break;
        bytes.append(chunk, (size_t)count);
    }
    return bytes;
}
