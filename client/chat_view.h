// The chat view: chat lines with translated formatting codes, filed and filtered by channel.
#pragma once

#include <cstddef>

#include "client/irc_limits.h"

class Fl_Widget;

// A chat line holds up to 249 bytes of the caller's text; a longer text goes on in further
// chat lines, each piece also at most as wide as the view's first column draws (2000 less 4).
constexpr size_t CHAT_TEXT_SIZE = 250;
constexpr int CHAT_PIECE_WIDTH = 1996;
// A piece is cut behind the last blank within this many bytes of its end, if there is one.
constexpr size_t CHAT_CUT_WINDOW = 40;
// A whole chat line: translated text, TAB, channel and the terminator.
constexpr size_t CHAT_LINE_SIZE = 1000;
// chat_printf formats with the size 1023 into this buffer.
constexpr size_t PRINT_BUFFER_SIZE = 1024;

// The server pseudo-channel: lines of no channel, first line of the channel list.
extern const char SERVER_CHANNEL[];

extern char line_channel[CHANNEL_SIZE];     // channel of the next chat line, emptied by it
extern char current_channel[CHANNEL_SIZE];  // the channel in view
extern int mixed_view;
extern int font_large, font_medium, font_small;
extern int join_pending;
extern char print_buffer[PRINT_BUFFER_SIZE];

// Builds the chat line of text filed under channel (the server pseudo-channel when empty):
// the formatting codes of the first 249 characters translated to SGR sequences, TABs
// removed, then one TAB and the channel.
void build_chat_line(const char *text, const char *channel, char (&line)[CHAT_LINE_SIZE]);
// Whether a new chat line filed under channel (empty: no channel) is shown with current in
// view: it belongs to current, or it is a server line that names current whole.
bool chat_line_shown(const char *line, const char *channel, const char *current, int mixed);

void chat_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Adds text as a chat line, and what does not fit one as further lines shown and hidden with
// it: each begins with the first's "@C" colour prefix, the SGR state in force at the cut, and
// "@." where its text begins with "@".
void add_chat_line(const char *text);
// Where the piece of text (length bytes) that starts at start ends: at length when the rest
// fits one chat line at the chat view's text size. lead is what the piece's line begins with.
size_t chat_piece_end(const char *text, size_t start, size_t length, const char *lead);
// What a further piece that starts at cut begins with (of CHAT_LEAD_SIZE).
constexpr size_t CHAT_LEAD_SIZE = 160;
void chat_piece_lead(const char *text, size_t cut, char (&lead)[CHAT_LEAD_SIZE]);
void filter_chat_view(const char *channel);
void channel_select_cb(Fl_Widget *widget, void *data);
// Appends src without formatting codes (a colour code with its numbers), control characters
// and bytes outside valid UTF-8 to the string in dst, whose buffer holds dst_size bytes; a
// character that does not fit whole ends the text.
void strip_color_codes(const char *src, char *dst, size_t dst_size);
