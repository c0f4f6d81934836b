// The one TCP connection to the IRC server: connect, receive and cut lines, send.
#pragma once

#include <cstddef>

#include "client/host_lookup.h"
#include "client/irc_limits.h"

// The receive buffer: a received line is at most 2047 characters and its LF.
constexpr size_t RECEIVE_BUFFER_SIZE = 2048;
// The send buffer of the printf-style send: 1023 characters and the NUL.
constexpr size_t SEND_BUFFER_SIZE = 1024;
// How long the descriptor callback reads on while data waits before the event loop may
// redraw: a flood is read in few passes, and the window still redrawn several times a second.
constexpr double READ_PASS_SECONDS = 0.02;
// A sent line keeps room for CR LF within IRC_LINE_MAX: 510 characters and the LF go out.
constexpr size_t SEND_LINE_MAX = IRC_LINE_MAX - 2;
// The name lookup and the connect together give up this long after the connect began: far
// more than a working server takes, even across the world or after a lost name-server
// packet, and little enough that a host that drops packets does not hold the user long.
constexpr double CONNECT_SECONDS = 15.0;
// The host of a later login: a Connect dialog text or a server-list field, 255 characters
// and the NUL (a DNS name holds at most 253).
constexpr size_t LOGIN_HOST_SIZE = 256;

// The results of ServerConnection::connect.
constexpr int CONNECT_DONE = 0;
constexpr int CONNECT_FAILED = 1;     // its alert was shown
constexpr int CONNECT_ABANDONED = 2;  // a newer connect or a disconnect took over; no alert

typedef void (*line_handler_fn)(char *line);

// Seconds on the monotonic clock: the connect's and the read pass's limits, the typing pause.
double monotonic_seconds();

class ServerConnection {
public:
    // The connected socket, watched by the toolkit; 0 (none yet, or ended) or -1 (the last
    // socket call failed) when there is no connection, a connect under way included.
    int descriptor;
    char buffer[RECEIVE_BUFFER_SIZE];
    int fill_count;
    line_handler_fn line_handler;
    // Set after an over-long line was dropped: its rest is dropped up to its LF.
    bool skipping_line;

    // A connect under way: its socket (-1: none) and its name lookup.
    int connecting_descriptor;
    HostLookup lookup;
    // Counts the connects begun and the disconnects: a connect that finds it changed after
    // a pass of the event loop has been abandoned.
    unsigned connect_serial;

    ServerConnection();
    ~ServerConnection() {}

    // Ends the connection, then looks the host up and connects, running the event loop
    // meanwhile; gives up after CONNECT_SECONDS. CONNECT_DONE once connected and watched.
    int connect(const char *host, unsigned short port);
    // True from a completed connect until the connection ends.
    bool connected() const { return descriptor > 0; }
    // Ends the connection, and abandons a connect under way.
    void disconnect();
    int send(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void set_line_handler(line_handler_fn handler);
    int receive();

private:
    int look_up(const char *host, struct in_addr *address, double give_up, unsigned serial);
    int connect_socket(const struct in_addr &address, unsigned short port, double give_up,
                       unsigned serial);
    int wait_until_ready(int fd, short events, double give_up, unsigned serial);
    int connect_failed(const char *message, unsigned serial);
    void drop_connect_under_way();
    void skip_rest_of_line();
    void pass_lines_on();
    void drop_overlong_line();
};

extern ServerConnection irc_connection;

// Shows the connect failures; fl_alert in the program, replaced by tests.
extern void (*connection_alert)(const char *message);

// Opens /dev/null on descriptor 0 when standard input is closed, so no socket gets 0.
void keep_descriptor_zero_taken();

void socket_ready_cb(int descriptor, void *data);
// Connects and registers with USER and NICK. A login abandoned for a newer one sends nothing.
int login(const char *server, unsigned short port, const char *nick);
// The login of a window's callback: it runs from the event loop once the callback has
// returned, so the event loop that the connect runs never deletes a window whose callback
// is still under way. A second call before it ran replaces the first.
void login_later(const char *server, unsigned short port, const char *nick);
