// Closing a dialog, server list or help window for good: hidden now, deleted by the toolkit.
#include "client/window_close.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

bool close_window_for_good(Fl_Window *window)
{
    // A window of ours is shown from its opening until this hides it, so a hidden one is
    // already queued: queuing it twice would delete it twice.
    if (window == nullptr || !window->shown())
        return false;
    Fl::delete_widget(window);
    return true;
}
