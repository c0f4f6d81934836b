/* Watches the client's window while the flood lasts: how often it changes, and its last line. */
#pragma once

struct frame_watch;

struct frame_report {
    double changes_per_second;   /* window changes seen between start and done, per second */
    char final_line[32];         /* "bottom", "row=<y>" or "missing" */
};

double now_seconds(void);
/* Null when there is no display or no window of the client. */
struct frame_watch *frame_watch_start(void);
/* Stops the watch; with check_final, waits for the window to settle and looks for the
   flood's red last line at the bottom of the chat view. */
void frame_watch_finish(struct frame_watch *watch, double start, double done, int check_final,
                        struct frame_report *report);
