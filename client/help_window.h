// The help window: help.txt shown read-only.
#pragma once

#include <string>

#include <FL/Fl_Double_Window.H>

class Fl_Text_Buffer;

class ShowTextWindow : public Fl_Double_Window {
public:
    std::string file_name;
    // The text its display shows; the display does not own it, the window does.
    Fl_Text_Buffer *text = nullptr;
    ShowTextWindow(int w, int h, const char *title = nullptr) : Fl_Double_Window(w, h, title) {}
    // Deletes the display before its text: a display being deleted still detaches from its text.
    ~ShowTextWindow() override;
};

void help_cb(Fl_Widget *widget, void *data);
