// The help window: help.txt shown read-only.
#include "client/help_window.h"

void help_cb(Fl_Widget *, void *) {}
