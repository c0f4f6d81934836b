// Typed commands into protocol lines, and the command line's callback.
#pragma once

class Fl_Widget;

// Sends at most one protocol line for a command line that begins with "/".
void handle_command(const char *line);

// The user asks for a new nick. While connected the server decides: the nick is asked for as
// "/nick" asks, and the server's answer changes my_nick; without a connection it is taken at once.
void request_nick_change(const char *nick);

// A line typed into the command line: a command, or a message to the current channel.
void submit_typed_line(const char *line);

void input_cb(Fl_Widget *widget, void *data);
