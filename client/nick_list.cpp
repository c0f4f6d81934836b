// The user list: nicks with operator and voice flags, shown sorted in user_browser.
#include "client/nick_list.h"

#include <FL/Fl_Browser.H>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/str_copy.h"

NickList *nick_list;
char selected_nick[NICK_SIZE];

// A user-list line: "@C180", "@C60" and the nick.
constexpr size_t NICK_LINE_SIZE = 5 + 4 + NICK_SIZE;

void empty_cb(Fl_Widget *, void *) {}

NickList::NickList(Fl_Browser *widget) : entries(), entry_count(0), browser(widget)
{
    browser->callback(empty_cb);
}

// Lookups compare the argument cut to what a record can hold, so a long nick still
// finds the record that add() made of it.
int NickList::find(const char *nick) const
{
    char key[NICK_SIZE];
    str_copy(key, nick, sizeof key);
    for (int i = 0; i < entry_count; i++)
        if (strcmp(entries[i].nick, key) == 0)
            return i;
    return -1;
}

void NickList::add(const char *nick)
{
    if (entry_count >= NICK_LIST_CAPACITY)
        return;
    NickEntry &entry = entries[entry_count];
    str_copy(entry.nick, nick, sizeof entry.nick);
    entry.op = 0;
    entry.voice = 0;
    entry_count++;
}

void NickList::clear() { entry_count = 0; }

void NickList::remove(const char *nick)
{
    int i = find(nick);
    if (i < 0)
        return;
    memmove(&entries[i], &entries[i + 1], sizeof(NickEntry) * (entry_count - 1 - i));
    entry_count--;
}

void NickList::rename(const char *old_nick, const char *new_nick)
{
    int i = find(old_nick);
    if (i >= 0)
        str_copy(entries[i].nick, new_nick, sizeof entries[i].nick);
}

// Sets one flag of the record that find() gives; nothing when the nick is absent.
static void set_flag(NickList &list, const char *nick, int NickEntry::*flag, int value)
{
    int i = list.find(nick);
    if (i >= 0)
        list.entries[i].*flag = value;
}

static int get_flag(const NickList &list, const char *nick, int NickEntry::*flag)
{
    int i = list.find(nick);
    return i >= 0 ? list.entries[i].*flag : -1;
}

void NickList::set_op(const char *nick) { set_flag(*this, nick, &NickEntry::op, 1); }
void NickList::clear_op(const char *nick) { set_flag(*this, nick, &NickEntry::op, 0); }
int NickList::is_op(const char *nick) const { return get_flag(*this, nick, &NickEntry::op); }
void NickList::set_voice(const char *nick) { set_flag(*this, nick, &NickEntry::voice, 1); }
void NickList::clear_voice(const char *nick) { set_flag(*this, nick, &NickEntry::voice, 0); }
int NickList::is_voice(const char *nick) const { return get_flag(*this, nick, &NickEntry::voice); }

int NickList::count() const { return entry_count; }

// Case-blind comparison that folds only A-Z; bytes compare unsigned.
static int compare_folded(const char *a, const char *b)
{
    for (;; a++, b++) {
        unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
        if (ca >= 'A' && ca <= 'Z')
            ca = (unsigned char)(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = (unsigned char)(cb - 'A' + 'a');
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == '\0')
            return 0;
    }
}

int NickList::sorts_after(NickEntry a, NickEntry b)
{
    if (a.op < b.op)
        return 1;
    if (a.op > b.op)
        return 0;
    return compare_folded(a.nick, b.nick) > 0;
}

// A stable sort by sorts_after gives exactly the order of an exchange-when-after bubble sort.
void NickList::sort()
{
    std::stable_sort(entries, entries + entry_count,
                     [](const NickEntry &x, const NickEntry &y) { return sorts_after(y, x) != 0; });
}

void NickList::refresh()
{
    sort();
    browser->clear();
    for (int i = 0; i < entry_count; i++) {
        char line[NICK_LINE_SIZE];
        snprintf(line, sizeof line, "%s%s%s", entries[i].op ? "@C180" : "", entries[i].voice ? "@C60" : "",
                 entries[i].nick);
        browser->add(line, nullptr);
    }
}

void NickList::get_selected(char *buffer) const
{
    int v = browser->value();
    if (v < 1 || v > NICK_LIST_CAPACITY) {
        buffer[0] = '\0';
        return;
    }
    str_copy(buffer, entries[v - 1].nick, NICK_SIZE);
}

char *NickList::get_selected_nick()
{
    get_selected(selected_nick);
    return selected_nick;
}
