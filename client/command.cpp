// Typed commands into protocol lines, and the command line's callback.
#include "client/command.h"

#include <FL/Fl_Widget.H>

void handle_command(const char *) {}
void input_cb(Fl_Widget *, void *) {}
