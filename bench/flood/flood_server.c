/* Scripted IRC server for the flood benchmark: registers one client, floods a channel, times the PONGs. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "flood_lines.h"
#include "frame_watch.h"

enum { IRC_PORT = 6667 };
/* Lines in the rotating pool; the flood repeats them, so their generation costs nothing per run. */
enum { POOL_LINES = 1000 };
/* Bytes of client traffic kept while looking for the next LF. */
enum { READ_BUFFER_SIZE = 4096 };
/* A client that does not answer within this many seconds counts as failed: the first PING
   comes right after start-up, the last one after the whole flood. */
enum { READY_TIMEOUT_S = 30, ANSWER_TIMEOUT_S = 600 };
/* Lines sent to the channel in view on the hidden-line road, before the flood. */
enum { VIEW_LINES = 5 };

struct pong_times {
    pthread_mutex_t lock;
    pthread_cond_t changed;
    double ready, half, done;  /* 0 until that PONG arrived */
    int closed;
};

static struct pong_times pongs = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, 0, 0, 0, 0};

double now_seconds(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static pid_t client_pid;  /* the client under test, ended with a failed run */

static void fail(const char *message)
{
    fprintf(stderr, "flood_server: %s\n", message);
    if (client_pid > 0)
        kill(client_pid, SIGKILL);
    exit(2);
}

static void record_pong(const char *line)
{
    const char *token = strchr(line, ':');
    if (strncmp(line, "PONG", 4) != 0 || token == NULL)
        return;
    token++;
    double t = now_seconds();
    pthread_mutex_lock(&pongs.lock);
    if (strncmp(token, "ready", 5) == 0 && pongs.ready == 0)
        pongs.ready = t;
    else if (strncmp(token, "half", 4) == 0 && pongs.half == 0)
        pongs.half = t;
    else if (strncmp(token, "done", 4) == 0 && pongs.done == 0)
        pongs.done = t;
    pthread_cond_broadcast(&pongs.changed);
    pthread_mutex_unlock(&pongs.lock);
}

/* Reads the client's lines until it closes; lines longer than the buffer are dropped whole. */
static void *read_client(void *arg)
{
    int fd = *(int *)arg;
    char buffer[READ_BUFFER_SIZE];
    size_t fill = 0;
    for (;;) {
        /* Acknowledge at once: a delayed ACK would hold a client's second PONG in Nagle's wait. */
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
        ssize_t n = recv(fd, buffer + fill, sizeof buffer - 1 - fill, 0);
        if (n <= 0)
            break;
        fill += (size_t)n;
        char *start = buffer;
        char *lf;
        while ((lf = memchr(start, '\n', fill - (size_t)(start - buffer))) != NULL) {
            *lf = '\0';
            record_pong(start);
            start = lf + 1;
        }
        fill -= (size_t)(start - buffer);
        memmove(buffer, start, fill);
        if (fill == sizeof buffer - 1)
            fill = 0;
    }
    pthread_mutex_lock(&pongs.lock);
    pongs.closed = 1;
    pthread_cond_broadcast(&pongs.changed);
    pthread_mutex_unlock(&pongs.lock);
    return NULL;
}

/* Waits until *slot is set; 0 when the client closed or the time ran out. */
static double wait_pong(double *slot, int timeout_s)
{
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += timeout_s;
    pthread_mutex_lock(&pongs.lock);
    while (*slot == 0 && !pongs.closed)
        if (pthread_cond_timedwait(&pongs.changed, &pongs.lock, &until) == ETIMEDOUT)
            break;
    double t = *slot;
    pthread_mutex_unlock(&pongs.lock);
    return t;
}

static void send_all(int fd, const char *data, size_t length)
{
    while (length > 0) {
        ssize_t n = send(fd, data, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("the client stopped reading");
        data += n;
        length -= (size_t)n;
    }
}

static void send_text(int fd, const char *format, ...) __attribute__((format(printf, 2, 3)));
static void send_text(int fd, const char *format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0 || (size_t)n >= sizeof line)
        fail("protocol line too long");
    send_all(fd, line, (size_t)n);
}

/* Sends `count` flood lines: whole pools, then the first lines of one more. */
static void send_flood(int fd, const struct line_pool *pool, long count)
{
    for (; count >= POOL_LINES; count -= POOL_LINES)
        send_all(fd, pool->text, pool->size);
    if (count > 0)
        send_all(fd, pool->text, pool->offsets[count]);
}

/* Reads the client's lines until one begins with `prefix`; returns with the rest of it in
   `rest`. */
static void read_until(int fd, const char *prefix, char *rest, size_t rest_size)
{
    char buffer[READ_BUFFER_SIZE];
    size_t fill = 0;
    while (fill < sizeof buffer - 1) {
        ssize_t n = recv(fd, buffer + fill, 1, 0);
        if (n <= 0)
            fail("the client closed before the line the flood waits for");
        fill++;
        if (buffer[fill - 1] != '\n')
            continue;
        buffer[fill - 1] = '\0';
        if (fill > 1 && buffer[fill - 2] == '\r')
            buffer[fill - 2] = '\0';
        size_t length = strlen(prefix);
        if (strncmp(buffer, prefix, length) == 0) {
            size_t n = strnlen(buffer + length, rest_size - 1);
            memcpy(rest, buffer + length, n);
            rest[n] = '\0';
            return;
        }
        fill = 0;
    }
    fail("a line of the client too long");
}

static int listen_socket(void)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(IRC_PORT);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, (struct sockaddr *)&address, sizeof address) != 0 || listen(fd, 1) != 0)
        fail("cannot listen on 127.0.0.1:6667");
    return fd;
}

static pid_t start_client(char **argv)
{
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        perror("flood_server: exec");
        _exit(127);
    }
    if (pid < 0)
        fail("fork failed");
    return pid;
}

/* CPU seconds (user + system) and peak resident KiB of a running process. */
static void process_usage(pid_t pid, double *cpu, long *peak_kib)
{
    char path[64], text[4096];
    *cpu = 0;
    *peak_kib = 0;
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (f != NULL) {
        size_t n = fread(text, 1, sizeof text - 1, f);
        text[n] = '\0';
        fclose(f);
        /* Fields after the command name, which is in parentheses and may hold blanks. */
        const char *p = strrchr(text, ')');
        unsigned long utime = 0, stime = 0;
        if (p != NULL && sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                                &utime, &stime) == 2)
            *cpu = (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
    }
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    f = fopen(path, "r");
    if (f == NULL)
        return;
    while (fgets(text, sizeof text, f) != NULL)
        if (strncmp(text, "VmHWM:", 6) == 0)
            *peak_kib = strtol(text + 6, NULL, 10);
    fclose(f);
}

static void usage(void)
{
    fprintf(stderr,
            "usage: flood_server -n LINES [-r view|hidden] [-w] -- CLIENT [ARGS...]\n"
            "  -n  lines in the flood (sent in two halves with PING :half between)\n"
            "  -r  view: the flooded channel is current; hidden: another channel is\n"
            "  -w  watch the screen (DISPLAY) for redraws and the final line\n");
    exit(2);
}

int main(int argc, char **argv)
{
    long lines = 0;
    int hidden = 0, watch = 0, opt;
    while ((opt = getopt(argc, argv, "n:r:w")) != -1) {
        if (opt == 'n')
            lines = strtol(optarg, NULL, 10);
        else if (opt == 'r' && strcmp(optarg, "hidden") == 0)
            hidden = 1;
        else if (opt == 'r' && strcmp(optarg, "view") == 0)
            hidden = 0;
        else if (opt == 'w')
            watch = 1;
        else
            usage();
    }
    if (lines < 2 || optind >= argc)
        usage();
    signal(SIGPIPE, SIG_IGN);

    struct line_pool pool;
    flood_pool_build(&pool, POOL_LINES, "#flood");
    int listener = listen_socket();
    pid_t client = start_client(argv + optind);
    client_pid = client;
    int fd = accept(listener, NULL, NULL);
    if (fd < 0)
        fail("accept failed");
    close(listener);
    /* The flood's small last writes (the last line, the PINGs) must not wait for ACKs. */
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    char nick[64];
    read_until(fd, "NICK ", nick, sizeof nick);
    const char *channel = hidden ? "#view" : "#flood";
    send_text(fd, ":flood.test 001 %s :Welcome to the flood\r\n", nick);
    /* The client takes a channel into view when its user joins it (flood.py types the
       "/join"); the bare reader reads on without joining. */
    if (watch) {
        char joined[64];
        read_until(fd, "JOIN ", joined, sizeof joined);
        send_text(fd, ":%s!~u@flood.test JOIN :%s\r\n", nick, channel);
    }
    pthread_t reader;
    pthread_create(&reader, NULL, read_client, &fd);
    send_text(fd, ":flood.test 353 %s = %s :%s\r\n", nick, channel, pool.names);
    send_text(fd, ":flood.test 366 %s %s :End of NAMES list.\r\n", nick, channel);
    for (int i = 0; hidden && i < VIEW_LINES; i++)
        send_text(fd, ":user%02d!~u@flood.test PRIVMSG #view :a quiet line %d\r\n", i, i + 1);
    send_text(fd, "PING :ready\r\n");
    if (wait_pong(&pongs.ready, READY_TIMEOUT_S) == 0)
        fail("no PONG :ready");
    double cpu_ready;
    long peak_ready;
    process_usage(client, &cpu_ready, &peak_ready);

    struct frame_watch *frames = watch ? frame_watch_start() : NULL;
    double start = now_seconds();
    long first = lines / 2;
    send_flood(fd, &pool, first);
    send_text(fd, "PING :half\r\n");
    double half_sent = now_seconds();
    send_flood(fd, &pool, lines - first - 1);
    send_all(fd, FLOOD_LAST_LINE, strlen(FLOOD_LAST_LINE));
    send_text(fd, "PING :done\r\n");
    double sent = now_seconds();
    double half = wait_pong(&pongs.half, ANSWER_TIMEOUT_S);
    double done = wait_pong(&pongs.done, ANSWER_TIMEOUT_S);
    if (half == 0 || done == 0)
        fail("the client did not answer PING :half and PING :done");
    double cpu;
    long peak_kib;
    process_usage(client, &cpu, &peak_kib);

    printf("result lines=%ld seconds=%.6f first=%.6f second=%.6f ping_half=%.6f send=%.6f "
           "cpu=%.3f peak_kib=%ld",
           lines, done - start, half - start, done - half, half - half_sent, sent - start,
           cpu - cpu_ready, peak_kib);
    if (frames != NULL) {
        struct frame_report report;
        frame_watch_finish(frames, start, done, !hidden, &report);
        printf(" redraws_per_s=%.1f final_line=%s", report.changes_per_second, report.final_line);
    }
    printf("\n");
    fflush(stdout);

    kill(client, SIGTERM);
    shutdown(fd, SHUT_RDWR);
    waitpid(client, NULL, 0);
    pthread_join(reader, NULL);
    return 0;
}
