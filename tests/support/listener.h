// A TCP listener on 127.0.0.1 at a port the system picks, standing in for a real server.
#pragma once

#include <string>

// Connections that may wait to be accepted: a test makes one or two.
constexpr int LISTEN_BACKLOG = 4;

class Listener {
public:
    // backlog: connections that may wait to be accepted; with 0 one waiting connection fills
    // the queue, and the next connect waits as towards a host that drops packets.
    explicit Listener(int backlog = LISTEN_BACKLOG);
    // Stops listening: a connect to port() is then refused.
    ~Listener();
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    unsigned short port() const { return port_; }
    // The next connection's descriptor, for the caller to close; -1 when none comes in time.
    int accept_peer(int timeout_ms = 1000);
    // What the next connection sends up to its NICK line, the connection then closed;
    // "" when no connection comes within a second.
    std::string registration();

private:
    int socket_ = -1;
    unsigned short port_ = 0;
};
