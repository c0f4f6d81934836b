// Typed commands into protocol lines, and the command line's callback.
#pragma once

class Fl_Widget;

void handle_command(const char *line);
void input_cb(Fl_Widget *widget, void *data);
