// The chat view: chat lines with translated formatting codes, filed and filtered by channel.
#include "client/chat_view.h"

#include <FL/Fl_Widget.H>

const char SERVER_CHANNEL[] = "#_ircserver_";

char line_channel[NAME_SIZE];
char current_channel[NAME_SIZE];
int mixed_view;
int font_large, font_medium, font_small;
int join_pending;

void chat_printf(const char *, ...) {}
void add_chat_line(const char *) {}
void filter_chat_view(const char *) {}
void channel_select_cb(Fl_Widget *, void *) {}
void strip_color_codes(const char *, char *, size_t) {}
