// The name lookup of a connect, run in a child process so that the event loop goes on.
#include "client/host_lookup.h"

#include <cerrno>
#include <csignal>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// The resolver cannot be bounded (glibc waits 5 s twice per name server) nor stopped from
// outside, but a child can be killed. It ends with _exit: no exit handlers, no stdio
// flush of the parent's buffered output, no leak check of the copied memory.
[[noreturn]] static void answer_lookup(int answer, const char *host)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found != nullptr) {
        in_addr address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
        // At most PIPE_BUF bytes: the parent reads the address whole or not at all.
        ssize_t written = write(answer, &address, sizeof address);
        (void)written;
    }
    _exit(0);
}

static void reap(pid_t child)
{
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
    }
}

bool host_lookup_start(HostLookup &lookup, const char *host)
{
    int ends[2];
    if (pipe(ends) == -1)
        return false;
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        answer_lookup(ends[1], host);
    }
    close(ends[1]);
    if (child == -1) {
        close(ends[0]);
        return false;
    }
    lookup.child = child;
    lookup.answer = ends[0];
    return true;
}

static void end_lookup(HostLookup &lookup)
{
    close(lookup.answer);
    reap(lookup.child);
    lookup.child = 0;
    lookup.answer = -1;
}

bool host_lookup_finish(HostLookup &lookup, in_addr *address)
{
    ssize_t count;
    do
        count = read(lookup.answer, address, sizeof *address);
    while (count == -1 && errno == EINTR);
    end_lookup(lookup);
    return count == (ssize_t)sizeof *address;
}

void host_lookup_cancel(HostLookup &lookup)
{
    if (lookup.child == 0)
        return;
    kill(lookup.child, SIGKILL);
    end_lookup(lookup);
}
