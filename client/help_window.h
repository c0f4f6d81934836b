// The help window: help.txt shown read-only.
#pragma once

#include <string>

#include <FL/Fl_Double_Window.H>

// A double-buffered window that carries the name of the file it shows; help_cb creates and fills
// it.
class ShowTextWindow : public Fl_Double_Window {
public:
    std::string file_name;
    ShowTextWindow(int w, int h, const char *title = nullptr) : Fl_Double_Window(w, h, title) {}
    ~ShowTextWindow() override {}
};

void help_cb(Fl_Widget *widget, void *data);
