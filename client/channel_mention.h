// Whether a chat line names a channel by its whole name, and where its text can name one.
#pragma once

#include <cstddef>

// The visible text of a chat line: the text before its TAB, without the "@" codes at its start
// and without escape sequences, cut to fit out (out_size > 0). Returns its length.
size_t chat_line_visible_text(const char *line, char *out, size_t out_size);

// Whether visible text holds name (case counting) as a whole name: preceded by the start, a
// blank, a comma or one of ( ' " :, and followed by the end, a blank, a comma, a control byte
// or one of : . ! ? ) ' ". An empty name is named nowhere.
bool text_names_channel(const char *visible, size_t length, const char *name);
// chat_line_visible_text and text_names_channel of a chat line (of CHAT_LINE_SIZE) in one.
bool chat_line_names_channel(const char *line, const char *name);

// A name's key: its first character and what follows up to the first character that can end
// a name. Every place in a text that holds the name as a whole name begins with its key, and
// is followed by a character that can end one: so the places a text's keys begin are the
// only places that can name anything, and a name that is its own key is named at each of them.
size_t mention_key_length(const char *name, size_t length);

// Whether a channel name can begin with c.
bool is_channel_prefix(char c);

// A place in visible text where a channel name (one that begins with #, &, + or !) can be
// named, and the length of the key that begins there.
struct mention_place {
    size_t start;
    size_t key_length;
};
// Fills places with the first max places of visible text, in order; returns how many there are.
size_t find_mention_places(const char *visible, size_t length, mention_place *places, size_t max);
