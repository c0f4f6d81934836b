// The help window: help.txt shown read-only.
#include "client/help_window.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include "client/window_close.h"

// The help file is inserted in chunks of this many bytes.
constexpr int HELP_CHUNK_SIZE = 131072;

ShowTextWindow::~ShowTextWindow()
{
    clear();
    delete text;
}

// Escape and the frame's close end the window and its text.
static void help_window_cb(Fl_Widget *widget, void *)
{
    close_window_for_good(widget->as_window());
}

void help_cb(Fl_Widget *, void *)
{
    ShowTextWindow *window = new ShowTextWindow(970, 460);
    window->callback(help_window_cb);
    window->text = new Fl_Text_Buffer(0, 1024);
    Fl_Text_Display *display = new Fl_Text_Display(10, 20, 960, 435, "help.txt");
    display->buffer(window->text);
    display->textfont(FL_HELVETICA);
    window->file_name = "help.txt";
    window->text->insertfile(window->file_name.c_str(), 0, HELP_CHUNK_SIZE);
    window->resizable(display);
    window->end();
    window->show();
}
