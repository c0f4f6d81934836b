// A TCP listener on 127.0.0.1 at a port the system picks, standing in for a real server.
#pragma once

#include <string>

class Listener {
public:
    Listener();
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
