/* Samples the client's window through Xlib from its own thread and hashes each frame. */
#include "frame_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Frames sampled per second: the most changes per second that can be seen. */
enum { SAMPLE_HZ = 20 };
/* Change times kept: a 600-second flood at the sampling rate. */
enum { MAX_CHANGES = 600 * SAMPLE_HZ };
/* The window is settled once it has not changed for this long (or after SETTLE_MAX_S). */
#define SETTLE_S 0.5
#define SETTLE_MAX_S 10.0
/* The chat view in the main window: its box's left, top, width and height. */
enum { CHAT_X = 0, CHAT_Y = 55, CHAT_W = 565, CHAT_H = 400 };
/* The newest line's bottom edge may sit above the box's bottom by the frame and a scrollbar. */
enum { BOTTOM_SLACK = 2 + 16 + 2 };

struct frame_watch {
    Display *display;
    Window window;
    pthread_t thread;
    pthread_mutex_t lock;
    int stop;
    uint64_t last_hash;
    double last_change;
    double changes[MAX_CHANGES];
    int change_count;
};

static uint64_t image_hash(XImage *image)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image->height; y++) {
        const unsigned char *row = (const unsigned char *)image->data + (size_t)y * image->bytes_per_line;
        for (int x = 0; x < image->bytes_per_line; x++)
            h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
}

static XImage *grab(struct frame_watch *watch)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(watch->display, watch->window, &attributes))
        return NULL;
    return XGetImage(watch->display, watch->window, 0, 0, (unsigned)attributes.width,
                     (unsigned)attributes.height, AllPlanes, ZPixmap);
}

/* Returns 1 when the frame differs from the one before. */
static int sample(struct frame_watch *watch)
{
    XImage *image = grab(watch);
    if (image == NULL)
        return 0;
    uint64_t h = image_hash(image);
    XDestroyImage(image);
    int changed = h != watch->last_hash;
    watch->last_hash = h;
    return changed;
}

static void *watch_loop(void *arg)
{
    struct frame_watch *watch = arg;
    struct timespec pause = {0, 1000000000L / SAMPLE_HZ};
    for (;;) {
        pthread_mutex_lock(&watch->lock);
        int stop = watch->stop;
        pthread_mutex_unlock(&watch->lock);
        if (stop)
            break;
        if (sample(watch)) {
            double t = now_seconds();
            pthread_mutex_lock(&watch->lock);
            watch->last_change = t;
            if (watch->change_count < MAX_CHANGES)
                watch->changes[watch->change_count++] = t;
            pthread_mutex_unlock(&watch->lock);
        }
        nanosleep(&pause, NULL);
    }
    return NULL;
}

/* The largest mapped top-level window: the client's main window. */
static Window find_client_window(Display *display)
{
    Window root_return, parent, *children = NULL, best = 0;
    unsigned int count = 0;
    long best_area = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable)
            continue;
        if ((long)a.width * a.height > best_area) {
            best_area = (long)a.width * a.height;
            best = children[i];
        }
    }
    if (children != NULL)
        XFree(children);
    return best;
}

/* A window that goes away mid-run must not end the benchmark through Xlib's default handler. */
static int ignore_x_error(Display *display, XErrorEvent *event)
{
    (void)display;
    (void)event;
    return 0;
}

struct frame_watch *frame_watch_start(void)
{
    XSetErrorHandler(ignore_x_error);
    Display *display = XOpenDisplay(NULL);
    if (display == NULL)
        return NULL;
    Window window = find_client_window(display);
    if (window == 0) {
        XCloseDisplay(display);
        return NULL;
    }
    struct frame_watch *watch = calloc(1, sizeof *watch);
    watch->display = display;
    watch->window = window;
    pthread_mutex_init(&watch->lock, NULL);
    watch->last_change = now_seconds();
    sample(watch);
    pthread_create(&watch->thread, NULL, watch_loop, watch);
    return watch;
}

/* The newest line is the red band (255, 64, 64) of the flood's last line. */
static int is_marker(unsigned long pixel)
{
    unsigned r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    return r >= 240 && g >= 48 && g <= 80 && b >= 48 && b <= 80;
}

/* Writes the frame as a binary PPM, for a look at what the check saw. */
static void save_frame(XImage *image, const char *path)
{
    FILE *f = fopen(path, "wb");
    if (f == NULL)
        return;
    fprintf(f, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8),
                                    (unsigned char)pixel};
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}

static void check_final_line(struct frame_watch *watch, struct frame_report *report)
{
    XImage *image = grab(watch);
    snprintf(report->final_line, sizeof report->final_line, "missing");
    if (image == NULL)
        return;
    const char *shot = getenv("FLOOD_SHOT");
    if (shot != NULL && shot[0] != '\0')
        save_frame(image, shot);
    int lowest = -1;
    for (int y = CHAT_Y; y < CHAT_Y + CHAT_H && y < image->height; y++)
        for (int x = CHAT_X; x < CHAT_X + CHAT_W && x < image->width; x++)
            if (is_marker(XGetPixel(image, x, y))) {
                lowest = y;
                break;
            }
    XDestroyImage(image);
    if (lowest < 0)
        return;
    if (lowest >= CHAT_Y + CHAT_H - 1 - BOTTOM_SLACK)
        snprintf(report->final_line, sizeof report->final_line, "bottom");
    else
        snprintf(report->final_line, sizeof report->final_line, "row=%d", lowest);
}

void frame_watch_finish(struct frame_watch *watch, double start, double done, int check_final,
                        struct frame_report *report)
{
    struct timespec pause = {0, 50000000L};
    double give_up = now_seconds() + SETTLE_MAX_S;
    for (;;) {
        pthread_mutex_lock(&watch->lock);
        double quiet = now_seconds() - watch->last_change;
        pthread_mutex_unlock(&watch->lock);
        if (quiet >= SETTLE_S || now_seconds() > give_up)
            break;
        nanosleep(&pause, NULL);
    }
    pthread_mutex_lock(&watch->lock);
    watch->stop = 1;
    pthread_mutex_unlock(&watch->lock);
    pthread_join(watch->thread, NULL);

    int seen = 0;
    for (int i = 0; i < watch->change_count; i++)
        if (watch->changes[i] >= start && watch->changes[i] <= done)
            seen++;
    report->changes_per_second = done > start ? seen / (done - start) : 0;
    snprintf(report->final_line, sizeof report->final_line, "skipped");
    if (check_final)
        check_final_line(watch, report);
    XCloseDisplay(watch->display);
    free(watch);
}
