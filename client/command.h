// Typed commands into protocol lines, and the command line's callback.
#pragma once

class Fl_Widget;

// Sends at most one protocol line for a command line that begins with "/".
void handle_command(const char *line);

// A line typed into the command line: a command, or a message to the current channel.
void submit_typed_line(const char *line);

void input_cb(Fl_Widget *widget, void *data);
