/* The least an IRC client can do: register, read, cut lines at LF, answer PING. The loopback's limit. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

enum { IRC_PORT = 6667 };
/* A large read buffer, so the reader costs as few calls as the loopback allows. */
enum { READ_BUFFER_SIZE = 1 << 16 };

static void send_line(int fd, const char *line)
{
    size_t length = strlen(line);
    if (send(fd, line, length, MSG_NOSIGNAL) != (ssize_t)length)
        perror("bare_reader: send");
}

static void answer_ping(int fd, const char *line)
{
    char pong[600];
    snprintf(pong, sizeof pong, "PONG%.500s\n", line + 4);
    send_line(fd, pong);
}

int main(void)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(IRC_PORT);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (struct sockaddr *)&address, sizeof address) != 0) {
        perror("bare_reader: connect");
        return 1;
    }
    send_line(fd, "USER bare localhost 127.0.0.1 bare\n");
    send_line(fd, "NICK bare\n");

    static char buffer[READ_BUFFER_SIZE];
    size_t fill = 0;
    for (;;) {
        ssize_t n = recv(fd, buffer + fill, sizeof buffer - fill, 0);
        if (n <= 0)
            return 0;
        fill += (size_t)n;
        char *start = buffer;
        char *end = buffer + fill;
        char *lf;
        while ((lf = memchr(start, '\n', (size_t)(end - start))) != NULL) {
            *lf = '\0';
            if (lf > start && lf[-1] == '\r')
                lf[-1] = '\0';
            if (strncmp(start, "PING", 4) == 0)
                answer_ping(fd, start);
            start = lf + 1;
        }
        fill = (size_t)(end - start);
        memmove(buffer, start, fill);
        if (fill == sizeof buffer)
            fill = 0;  /* a line longer than the buffer is dropped */
    }
}
