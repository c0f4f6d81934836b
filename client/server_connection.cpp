// The one TCP connection to the IRC server: connect, receive and cut lines, send.
#include "client/server_connection.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "client/channel_state.h"
#include "client/numeric_reply.h"
#include "client/options.h"
#include "client/session.h"

static void alert_box(const char *message)
{
    fl_alert("%s", message);
}

void (*connection_alert)(const char *message) = alert_box;
ServerConnection irc_connection;

ServerConnection::ServerConnection()
    : descriptor(0), buffer(), fill_count(0), line_handler(nullptr), skipping_line(false)
{
}

void keep_descriptor_zero_taken()
{
    if (fcntl(0, F_GETFD) == -1)
        open("/dev/null", O_RDONLY);
}

int ServerConnection::connect(const char *host, unsigned short port)
{
    if (descriptor > 0) {
        Fl::remove_fd(descriptor);
        close(descriptor);
        descriptor = 0;
    }
    keep_descriptor_zero_taken();
    descriptor = socket(AF_INET, SOCK_STREAM, 0);
    if (descriptor == -1) {
        connection_alert("No socket available to connect!\n");
        return 1;
    }
    struct hostent *entry = gethostbyname(host);
    if (entry == nullptr || entry->h_addr_list[0] == nullptr) {
        connection_alert("Cannot retrieve IP address for this server name!\n");
        return 1;
    }
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    size_t length = (size_t)entry->h_length;
    if (length > sizeof address.sin_addr)
        length = sizeof address.sin_addr;
    memcpy(&address.sin_addr, entry->h_addr_list[0], length);
    if (::connect(descriptor, (struct sockaddr *)&address, sizeof address) == -1) {
        connection_alert("Cannot establish connection to server!\n");
        return 1;
    }
    fill_count = 0;
    skipping_line = false;
    Fl::add_fd(descriptor, socket_ready_cb, this);
    return 0;
}

void ServerConnection::disconnect()
{
    if (descriptor == 0)
        return;
    if (descriptor > 0) {
        Fl::remove_fd(descriptor);
        close(descriptor);
    }
    descriptor = 0;
    session_reset();
}

// Makes the formatted text one protocol line: CR and LF inside it become blanks, and
// a text longer than SEND_LINE_MAX (or cut by the buffer) keeps its first SEND_LINE_MAX
// characters and gets its LF back. Returns the length.
static size_t make_one_line(char *line, bool cut_by_buffer)
{
    size_t length = strlen(line);
    bool final_lf = length > 0 && line[length - 1] == '\n';
    size_t body = final_lf ? length - 1 : length;
    if (cut_by_buffer || body > SEND_LINE_MAX) {
        if (body > SEND_LINE_MAX)
            body = SEND_LINE_MAX;
        final_lf = true;
    }
    for (size_t i = 0; i < body; i++)
        if (line[i] == '\r' || line[i] == '\n')
            line[i] = ' ';
    if (final_lf)
        line[body++] = '\n';
    line[body] = '\0';
    return body;
}

// The platform's send until the whole line is out; MSG_NOSIGNAL keeps a closed peer
// from killing the process with SIGPIPE.
static int send_all(int descriptor, const char *line, size_t length)
{
    size_t sent = 0;
    while (sent < length) {
        ssize_t count = ::send(descriptor, line + sent, length - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        sent += (size_t)count;
    }
    return (int)sent;
}

int ServerConnection::send(const char *format, ...)
{
    char line[SEND_BUFFER_SIZE];
    va_list arguments;
    va_start(arguments, format);
    int formatted = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (formatted < 0)
        line[0] = '\0';
    size_t length = make_one_line(line, formatted >= (int)sizeof line);
    if (log_traffic == 1)
        printf("TOLLIX> %s\n", line);
    if (descriptor == 0 || descriptor == -1)
        return -1;
    return send_all(descriptor, line, length);
}

void ServerConnection::set_line_handler(line_handler_fn handler)
{
    line_handler = handler;
}

// Drops the bytes of an over-long line that arrive after its first 2048, up to its LF.
void ServerConnection::skip_rest_of_line()
{
    char *end = (char *)memchr(buffer, '\n', (size_t)fill_count);
    if (end == nullptr) {
        fill_count = 0;
        return;
    }
    int dropped = (int)(end - buffer) + 1;
    memmove(buffer, buffer + dropped, (size_t)(fill_count - dropped));
    fill_count -= dropped;
    skipping_line = false;
}

// Each line leaves the buffer before its handler runs, so a nested receive inside the
// handler neither repeats it nor writes over the text the handler holds.
void ServerConnection::pass_lines_on()
{
    for (;;) {
        char *end = (char *)memchr(buffer, '\n', (size_t)fill_count);
        if (end == nullptr)
            return;
        size_t taken = (size_t)(end - buffer) + 1;
        size_t length = taken - 1;
        if (length > 0 && buffer[length - 1] == '\r')
            length--;
        char line[RECEIVE_BUFFER_SIZE];
        memcpy(line, buffer, length);
        line[length] = '\0';
        memmove(buffer, buffer + taken, (size_t)fill_count - taken);
        fill_count -= (int)taken;
        if (line_handler != nullptr)
            line_handler(line);
    }
}

void ServerConnection::drop_overlong_line()
{
    fputs("Line exceeded buffer length!\n", stderr);
    fill_count = 0;
    skipping_line = true;
}

int ServerConnection::receive()
{
    if (descriptor <= 0)
        return 0;
    if (fill_count >= (int)RECEIVE_BUFFER_SIZE) {
        drop_overlong_line();
        return 1;
    }
    ssize_t count = recv(descriptor, buffer + fill_count, RECEIVE_BUFFER_SIZE - (size_t)fill_count, 0);
    if (count == 0) {
        fputs("Connection closed.\n", stderr);
        show_in_front("Connection closed.");
        disconnect();
        return 1;
    }
    if (count < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        fputs("Connection error", stderr);
        show_in_front("Connection error");
        disconnect();
        return 1;
    }
    fill_count += (int)count;
    if (skipping_line)
        skip_rest_of_line();
    pass_lines_on();
    if (fill_count >= (int)RECEIVE_BUFFER_SIZE) {
        drop_overlong_line();
        return 1;
    }
    return 0;
}

// True when a read would not block: data, the end of the stream or an error is waiting.
static bool data_waiting(int descriptor)
{
    struct pollfd ready = {descriptor, POLLIN, 0};
    return poll(&ready, 1, 0) > 0;
}

static double monotonic_seconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

// The toolkit redraws once per pass of its loop and one read holds about 20 lines, so the
// callback reads on while data waits, for at most READ_PASS_SECONDS, before it lets a redraw in.
void socket_ready_cb(int descriptor, void *data)
{
    ServerConnection *connection = static_cast<ServerConnection *>(data);
    double give_up = monotonic_seconds() + READ_PASS_SECONDS;
    for (;;) {
        if (connection->receive() != 0 || connection->descriptor != descriptor)
            return;  // a failure was reported, or the connection ended
        if (!data_waiting(descriptor) || monotonic_seconds() >= give_up)
            return;
    }
}

int login(const char *server, unsigned short port, const char *nick)
{
    session_reset();
    irc_connection.connect(server, port);
    numeric_registration_reset();
    irc_connection.send("USER %s localhost %s %s\n", nick, server, nick);
    irc_connection.send("NICK %s\n", nick);
    return 0;
}
