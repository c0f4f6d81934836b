// Shared helpers of the dialog, action and window tests: typing, the user list, a scratch folder.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "client/main_window.h"
#include "client/nick_list.h"
#include "colour_lines/ansi_browser.h"

// Types text at the end of an input as the keyboard does: the input counts as edited.
inline void type_into(Fl_Input *input, const char *text)
{
    Fl::focus(input);
    input->position(input->size());
    Fl::e_keysym = 'a';
    Fl::e_text = const_cast<char *>(text);
    Fl::e_length = (int)strlen(text);
    input->handle(FL_KEYBOARD);
}

inline void press_enter(Fl_Input *input)
{
    Fl::focus(input);
    Fl::e_keysym = FL_Enter;
    Fl::e_text = const_cast<char *>("\r");
    Fl::e_length = 1;
    input->handle(FL_KEYBOARD);
}

// Leaves only nick in the user list, selected; an empty list for nullptr or "".
inline void select_nick(const char *nick)
{
    bool one = nick != nullptr && nick[0] != '\0';
    nick_list->clear();
    if (one)
        nick_list->add(nick);
    nick_list->refresh();
    if (one)
        user_browser->value(1);
}

// Runs the test body in a fresh folder, so servers.lst and help.txt are the test's own.
class ScratchFolder {
public:
    ScratchFolder() : old_(std::filesystem::current_path())
    {
        char name[] = "/tmp/tollix_ui_XXXXXX";
        path_ = mkdtemp(name);
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder()
    {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    void write(const char *file, const std::string &content)
    {
        FILE *f = fopen(file, "wb");
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }

private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};
