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
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "client/channel_state.h"
#include "client/irc_limits.h"
#include "client/numeric_reply.h"
#include "client/options.h"
#include "client/session.h"
#include "client/str_copy.h"

// While a connect waits, the event loop runs in passes of at most this long between looks
// at the lookup and the socket: the window answers meanwhile, and a step that ended is
// noticed within a tenth of a second.
constexpr double CONNECT_POLL_SECONDS = 0.1;

// The steps of a connect: the lookup, then the connect of the socket.
constexpr int STEP_READY = 0;
constexpr int STEP_FAILED = 1;
constexpr int STEP_TIMED_OUT = 2;
constexpr int STEP_ABANDONED = 3;

static void alert_box(const char *message)
{
    fl_alert("%s", message);
}

void (*connection_alert)(const char *message) = alert_box;
ServerConnection irc_connection;

ServerConnection::ServerConnection()
    : descriptor(0), buffer(), fill_count(0), line_handler(nullptr), skipping_line(false),
      connecting_descriptor(-1), lookup(), connect_serial(0)
{
}

void keep_descriptor_zero_taken()
{
    if (fcntl(0, F_GETFD) == -1)
        open("/dev/null", O_RDONLY);
}

double monotonic_seconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

// True when poll reports the descriptor ready for events, or in error: for POLLIN, a read
// would not block (data, the end of the stream or an error is waiting).
static bool ready_now(int fd, short events)
{
    struct pollfd ready = {fd, events, 0};
    return poll(&ready, 1, 0) > 0;
}

// Runs the event loop until fd is ready, the time is up, or the connect was abandoned: a
// newer connect or a disconnect inside the loop has then closed fd already.
int ServerConnection::wait_until_ready(int fd, short events, double give_up, unsigned serial)
{
    for (;;) {
        if (serial != connect_serial)
            return STEP_ABANDONED;
        if (ready_now(fd, events))
            return STEP_READY;
        double left = give_up - monotonic_seconds();
        if (left <= 0)
            return STEP_TIMED_OUT;
        Fl::wait(left < CONNECT_POLL_SECONDS ? left : CONNECT_POLL_SECONDS);
    }
}

int ServerConnection::look_up(const char *host, struct in_addr *address, double give_up,
                              unsigned serial)
{
    if (!host_lookup_start(lookup, host))
        return STEP_FAILED;
    int step = wait_until_ready(lookup.answer, POLLIN, give_up, serial);
    if (step == STEP_ABANDONED)
        return step;
    if (step != STEP_READY) {
        host_lookup_cancel(lookup);
        return step;
    }
    return host_lookup_finish(lookup, address) ? STEP_READY : STEP_FAILED;
}

// Connects without blocking, then makes the socket blocking again: a send then always
// delivers its whole line.
int ServerConnection::connect_socket(const struct in_addr &address, unsigned short port,
                                     double give_up, unsigned serial)
{
    int fd = connecting_descriptor;
    int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) == -1)
        return STEP_FAILED;
    struct sockaddr_in target;
    memset(&target, 0, sizeof target);
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr = address;
    if (::connect(fd, (struct sockaddr *)&target, sizeof target) == -1) {
        if (errno != EINPROGRESS && errno != EINTR)
            return STEP_FAILED;
        int step = wait_until_ready(fd, POLLOUT, give_up, serial);
        if (step != STEP_READY)
            return step;
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == -1 || error != 0)
            return STEP_FAILED;
    }
    return fcntl(fd, F_SETFL, flags) == -1 ? STEP_FAILED : STEP_READY;
}

// Closes what a connect under way holds open.
void ServerConnection::drop_connect_under_way()
{
    host_lookup_cancel(lookup);
    if (connecting_descriptor >= 0)
        close(connecting_descriptor);
    connecting_descriptor = -1;
}

// The alert runs the event loop too: a connect begun meanwhile makes this one abandoned,
// so its login does not register on the newer connection.
int ServerConnection::connect_failed(const char *message, unsigned serial)
{
    drop_connect_under_way();
    show_in_front(message);
    connection_alert(message);
    return serial == connect_serial ? CONNECT_FAILED : CONNECT_ABANDONED;
}

int ServerConnection::connect(const char *host, unsigned short port)
{
    disconnect();
    unsigned serial = connect_serial;
    double give_up = monotonic_seconds() + CONNECT_SECONDS;
    keep_descriptor_zero_taken();
    connecting_descriptor = socket(AF_INET, SOCK_STREAM, 0);
    if (connecting_descriptor == -1) {
        descriptor = -1;
        return connect_failed("No socket available to connect!\n", serial);
    }
    struct in_addr address;
    int step = look_up(host, &address, give_up, serial);
    if (step == STEP_ABANDONED)
        return CONNECT_ABANDONED;
    if (step != STEP_READY)
        return connect_failed("Cannot retrieve IP address for this server name!\n", serial);
    step = connect_socket(address, port, give_up, serial);
    if (step == STEP_ABANDONED)
        return CONNECT_ABANDONED;
    if (step != STEP_READY)
        return connect_failed("Cannot establish connection to server!\n", serial);
    descriptor = connecting_descriptor;
    connecting_descriptor = -1;
    fill_count = 0;
    skipping_line = false;
    Fl::add_fd(descriptor, socket_ready_cb, this);
    return CONNECT_DONE;
}

void ServerConnection::disconnect()
{
    connect_serial++;
    drop_connect_under_way();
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
    if (!connected())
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
    if (!connected())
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

// The toolkit redraws once per pass of its loop and one read holds about 20 lines, so the
// callback reads on while data waits, for at most READ_PASS_SECONDS, before it lets a redraw in.
void socket_ready_cb(int descriptor, void *data)
{
    ServerConnection *connection = static_cast<ServerConnection *>(data);
    double give_up = monotonic_seconds() + READ_PASS_SECONDS;
    for (;;) {
        if (connection->receive() != 0 || connection->descriptor != descriptor)
            return;  // a failure was reported, or the connection ended
        if (!ready_now(descriptor, POLLIN) || monotonic_seconds() >= give_up)
            return;
    }
}

int login(const char *server, unsigned short port, const char *nick)
{
    if (irc_connection.connect(server, port) == CONNECT_ABANDONED)
        return 0;  // the newer login registers
    numeric_registration_reset();
    irc_connection.send("USER %s localhost %s %s\n", nick, server, nick);
    irc_connection.send("NICK %s\n", nick);
    return 0;
}

namespace {

struct LaterLogin {
    char server[LOGIN_HOST_SIZE];
    unsigned short port;
    char nick[NICK_SIZE];
};

LaterLogin later_login;

void later_login_cb(void *)
{
    // A pick inside the connect's event loop fills later_login anew.
    LaterLogin taken = later_login;
    login(taken.server, taken.port, taken.nick);
}

}  // namespace

void login_later(const char *server, unsigned short port, const char *nick)
{
    str_copy(later_login.server, server, sizeof later_login.server);
    later_login.port = port;
    str_copy(later_login.nick, nick, sizeof later_login.nick);
    Fl::remove_timeout(later_login_cb);
    Fl::add_timeout(0.0, later_login_cb);
}
