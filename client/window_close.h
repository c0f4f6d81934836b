// Closing a dialog, server list or help window for good: hidden now, deleted by the toolkit.
#pragma once

class Fl_Window;

// Hides the window and hands it to the toolkit's deferred deletion, which deletes it with
// its widgets once the callback that runs has returned. False, and nothing done, when the
// window is closed already (a second event in the same callback).
bool close_window_for_good(Fl_Window *window);
