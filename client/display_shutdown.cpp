// Leaving the display when the user exits: close the X display, end with status 0.
#include "client/display_shutdown.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>

void display_shutdown()
{
    // Closing a display that was never opened would dereference a null Display.
    if (fl_display) {
        fl_close_display();
        fl_display = nullptr;  // exit handlers must not reach the closed connection
    }
    exit(0);
}
