// A server line read by the IRC message grammar: prefix, command and parameters.
#pragma once

#include <cstddef>

#include "client/server_connection.h"

// A message carries at most 15 parameters; the 15th runs to the end of the line, with or
// without the ":" that normally marks the last one.
constexpr int MESSAGE_PARAMS_MAX = 15;

// ":prefix COMMAND middle middle :last parameter". Blanks between the parts may be doubled
// and a line may end in a blank; neither makes an empty parameter. The last parameter is
// read without its ":", so ":n!u@h NICK :new" and ":n!u@h NICK new" read alike.
struct IrcMessage {
    char words[RECEIVE_BUFFER_SIZE];  // the line's copy, cut into its NUL-terminated parts
    const char *prefix;               // behind the ":" up to the first blank; "" when none
    const char *command;              // "" when the line holds none
    const char *command_text;         // in the line read: the command and everything behind it
    int param_count;
    const char *params[MESSAGE_PARAMS_MAX];
    bool last_has_colon;  // the last parameter was written after " :"
};

// Reads line (not changed; it must stay alive while command_text is used).
void read_irc_message(const char *line, IrcMessage *message);

// Parameter i, counted from 0 behind the command; "" when the line has fewer.
const char *message_param(const IrcMessage &message, int i);

// Parameter i when it is a middle one, that is not written after " :"; else "". For a word
// that a reply may leave out before its text (the nick of a welcome or of a nick-in-use).
const char *message_word(const IrcMessage &message, int i);

// The parameters from i on joined by single blanks, cut to size - 1 characters; "" when
// there are none. In a well-formed line the text from its last index is the last parameter.
const char *message_text(const IrcMessage &message, int i, char *dst, size_t size);

// The nick of a prefix "nick!user@host" into dst (size bytes); false when the prefix holds
// no "!" (a server, or a nick alone).
bool prefix_nick(const IrcMessage &message, char *dst, size_t size);
