// The one TCP connection to the IRC server: connect, receive and cut lines, send.
#pragma once

#include <cstddef>

// The receive buffer: a received line is at most 2047 characters and its LF.
constexpr size_t RECEIVE_BUFFER_SIZE = 2048;
// The send buffer of the printf-style send: 1023 characters and the NUL.
constexpr size_t SEND_BUFFER_SIZE = 1024;
// How long the descriptor callback reads on while data waits before the event loop may
// redraw: a flood is read in few passes, and the window still redrawn several times a second.
constexpr double READ_PASS_SECONDS = 0.02;
// IRC servers refuse lines over 512 bytes with CR LF: 510 characters and the LF go out.
constexpr size_t SEND_LINE_MAX = 510;

typedef void (*line_handler_fn)(char *line);

class ServerConnection {
public:
    int descriptor;     // 0: no connection
    char buffer[RECEIVE_BUFFER_SIZE];
    int fill_count;
    line_handler_fn line_handler;
    // Set after an over-long line was dropped: its rest is dropped up to its LF.
    bool skipping_line;

    ServerConnection();
    ~ServerConnection() {}

    int connect(const char *host, unsigned short port);
    // A connection is open: lines sent reach the server.
    bool connected() const { return descriptor > 0; }
    void disconnect();
    int send(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void set_line_handler(line_handler_fn handler);
    int receive();

private:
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
int login(const char *server, unsigned short port, const char *nick);
