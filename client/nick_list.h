// The user list: nicks with operator and voice flags, shown sorted in user_browser.
#pragma once

#include "client/irc_limits.h"

// Keeps nicks and their flags in a fixed array whose first entry_count records are live, and
// mirrors them into a browser widget. The changing methods touch only the array, and refresh()
// then sorts it and rebuilds the browser. Browser line v stands for entries[v - 1] until records
// are reordered or removed.
class Fl_Browser;
class Fl_Widget;

// The list holds at most 2550 records.
constexpr int NICK_LIST_CAPACITY = 2550;

struct NickEntry {
    char nick[NICK_SIZE];
    int op;
    int voice;
};

class NickList {
public:
    NickEntry entries[NICK_LIST_CAPACITY];
    int entry_count;
    Fl_Browser *browser;

    explicit NickList(Fl_Browser *widget);
    ~NickList() {}

    int find(const char *nick) const;
    void add(const char *nick);
    void clear();
    void remove(const char *nick);
    void rename(const char *old_nick, const char *new_nick);
    void set_op(const char *nick);
    void clear_op(const char *nick);
    // 1 or 0 for a listed nick, -1 for an absent one.
    int is_op(const char *nick) const;
    void set_voice(const char *nick);
    void clear_voice(const char *nick);
    int is_voice(const char *nick) const;
    int count() const;
    // Operators come first, then nicks without regard to case; voice plays no part.
    static int sorts_after(NickEntry a, NickEntry b);
    void sort();
    void refresh();
    void get_selected(char *buffer) const;
    char *get_selected_nick();
};

extern NickList *nick_list;
extern char selected_nick[NICK_SIZE];

void empty_cb(Fl_Widget *widget, void *data);
