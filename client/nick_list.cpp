// The user list: nicks with operator and voice flags, shown sorted in user_browser.
#include "client/nick_list.h"

#include <FL/Fl_Browser.H>

NickList *nick_list;
char selected_nick[SELECTED_NICK_SIZE];

void empty_cb(Fl_Widget *, void *) {}

NickList::NickList(Fl_Browser *widget) : entries(), entry_count(0), browser(widget)
{
    browser->callback(empty_cb);
}

int NickList::find(const char *) const { return -1; }
void NickList::add(const char *) {}
void NickList::clear() { entry_count = 0; }
void NickList::remove(const char *) {}
void NickList::rename(const char *, const char *) {}
void NickList::set_op(const char *) {}
void NickList::clear_op(const char *) {}
int NickList::is_op(const char *) const { return -1; }
void NickList::set_voice(const char *) {}
void NickList::clear_voice(const char *) {}
int NickList::is_voice(const char *) const { return -1; }
int NickList::count() const { return entry_count; }
int NickList::sorts_after(NickEntry, NickEntry) { return 0; }
void NickList::sort() {}
void NickList::refresh() {}
void NickList::get_selected(char *buffer) const { buffer[0] = '\0'; }
char *NickList::get_selected_nick() { get_selected(selected_nick); return selected_nick; }
