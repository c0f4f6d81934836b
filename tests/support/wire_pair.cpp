// A socket pair in place of the IRC server: the connection holds one end, the test the other.
#include "tests/support/wire_pair.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/socket_bytes.h"

WirePair::WirePair(int type, ServerConnection &connection) : connection_(connection)
{
    int ends[2];
    if (socketpair(AF_UNIX, type, 0, ends) != 0) {
        perror("WirePair: socketpair");
        abort();
    }
    client_ = ends[0];
    peer_ = ends[1];
    connection_.descriptor = client_;
    connection_.fill_count = 0;
    connection_.skipping_line = false;
}

WirePair::~WirePair()
{
    if (connection_.descriptor == client_) {
        close(client_);
        connection_.descriptor = 0;
    }
    close_peer();
}

std::string WirePair::read_all()
{
    return read_waiting(peer_);
}

std::vector<std::string> WirePair::read_packets()
{
    std::vector<std::string> packets;
    for (;;) {
        // The packet's whole length, however long; 0 is the end of the stream (the client's
        // send never writes an empty packet).
        ssize_t length = recv(peer_, nullptr, 0, MSG_DONTWAIT | MSG_PEEK | MSG_TRUNC);
        if (length <= 0)
            return packets;
        std::string packet((size_t)length, '\0');
        recv(peer_, &packet[0], packet.size(), MSG_DONTWAIT);
        packets.push_back(packet);
    }
}

bool WirePair::write_all(const std::string &bytes)
{
    return ::write_all(peer_, bytes);
}

void WirePair::close_peer()
{
    if (peer_ >= 0)
        close(peer_);
    peer_ = -1;
}

void WirePair::nonblocking_client()
{
    fcntl(client_, F_SETFL, fcntl(client_, F_GETFL) | O_NONBLOCK);
}
