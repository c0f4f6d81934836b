// Events sent through the toolkit's own dispatch, as the display delivers them: a key to
// the focused widget of a window, the close from a window's frame, a click.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

// A key with the focus on focus: what the widget does not take goes on as a shortcut,
// and Escape then reaches the window's callback.
inline int send_key(Fl_Window *window, Fl_Widget *focus, int key)
{
    Fl::focus(focus);
    Fl::e_keysym = key;
    Fl::e_text = const_cast<char *>("");
    Fl::e_length = 0;
    Fl::e_state = 0;
    return Fl::handle(FL_KEYBOARD, window);
}

// The window manager's close (WM_DELETE_WINDOW) of the frame.
inline int close_from_frame(Fl_Window *window)
{
    return Fl::handle(FL_CLOSE, window);
}

// A left click, pressed and released at x, y of the window.
inline void click_at(Fl_Window *window, int x, int y)
{
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = window->x() + x;
    Fl::e_y_root = window->y() + y;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_state = FL_BUTTON1;
    Fl::handle(FL_PUSH, window);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, window);
}
