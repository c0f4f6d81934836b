// A socket pair in place of the IRC server: the connection holds one end, the test the other.
#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

#include "client/server_connection.h"

class WirePair {
public:
    // Hands the connection one end as a new connect does (empty receive buffer). SOCK_STREAM
    // delivers bytes as TCP does; SOCK_SEQPACKET keeps each send a packet of its own.
    explicit WirePair(int type = SOCK_STREAM, ServerConnection &connection = irc_connection);
    // Closes the server's end, and the connection's end while the connection still holds it.
    ~WirePair();
    WirePair(const WirePair &) = delete;
    WirePair &operator=(const WirePair &) = delete;

    // The server's end, for a test that reads, writes or polls it itself.
    int peer() const { return peer_; }
    // Every byte the client sent and the test has not read yet; returns at once.
    std::string read_all();
    // Each packet the client sent (SOCK_SEQPACKET), whole, in order; returns at once.
    std::vector<std::string> read_packets();
    // Writes the bytes as the server; false when the client's end is gone.
    bool write_all(const std::string &bytes);
    // Closes the server's end: the client then reads the end of the stream.
    void close_peer();
    // The client's end no longer blocks: a receive with nothing waiting returns at once.
    void nonblocking_client();

private:
    ServerConnection &connection_;
    int client_ = -1;
    int peer_ = -1;
};
