// A TCP listener on 127.0.0.1 at a port the system picks, standing in for a real server.
#include "tests/support/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/socket_bytes.h"

// How long registration() waits for the connection and then for each further byte.
constexpr int REGISTRATION_WAIT_MS = 1000;

Listener::Listener(int backlog)
{
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(socket_, backlog) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        perror("Listener");
        abort();
    }
    port_ = ntohs(address.sin_port);
}

Listener::~Listener()
{
    close(socket_);
}

int Listener::accept_peer(int timeout_ms)
{
    pollfd ready = {socket_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) != 1)
        return -1;
    return accept(socket_, nullptr, nullptr);
}

std::string Listener::registration()
{
    int peer = accept_peer(REGISTRATION_WAIT_MS);
    if (peer < 0)
        return "";
    std::string bytes = read_line_with(peer, "NICK", REGISTRATION_WAIT_MS);
    close(peer);
    return bytes;
}
