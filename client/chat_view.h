// The chat view: chat lines with translated formatting codes, filed and filtered by channel.
#pragma once

#include <cstddef>

#include "client/irc_limits.h"

class Fl_Widget;

// The server pseudo-channel: lines of no channel, first line of the channel list.
extern const char SERVER_CHANNEL[];

extern char line_channel[NAME_SIZE];     // channel of the next chat line, emptied by it
extern char current_channel[NAME_SIZE];  // the channel in view
extern int mixed_view;
extern int font_large, font_medium, font_small;
extern int join_pending;

void chat_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void add_chat_line(const char *text);
void filter_chat_view(const char *channel);
void channel_select_cb(Fl_Widget *widget, void *data);
// Appends src without colour codes and control characters to the string in dst,
// whose buffer holds dst_size bytes.
void strip_color_codes(const char *src, char *dst, size_t dst_size);
