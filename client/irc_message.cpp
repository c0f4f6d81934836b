// A server line read by the IRC message grammar: prefix, command and parameters.
#include "client/irc_message.h"

#include <cstring>

#include "client/str_copy.h"

// Copies a server line into the message and cuts that copy in place, so prefix, command and
// parameters are pointers into one buffer. read_irc_message has to fill the message first; the
// other functions read its pointers and count, and give "" for what the line lacks.
static char *skip_blanks(char *p)
{
    while (*p == ' ')
        p++;
    return p;
}

// Ends the word at p with a NUL and returns where the next one may begin.
static char *cut_word(char *p)
{
    p += strcspn(p, " ");
    if (*p == '\0')
        return p;
    *p = '\0';
    return p + 1;
}

// The pointers lead into this message's own words, so a plain copy of the struct would still refer
// to the original.
void read_irc_message(const char *line, IrcMessage *message)
{
    str_copy(message->words, line, sizeof message->words);
    message->prefix = "";
    message->param_count = 0;
    message->last_has_colon = false;
    char *p = message->words;
    if (*p == ':') {
        message->prefix = p + 1;
        p = cut_word(p + 1);
    }
    p = skip_blanks(p);
    // words began as a copy of line, so an offset in one fits the other; line still has the blanks
    // that cut_word overwrites.
    message->command_text = line + (p - message->words);
    message->command = p;
    p = skip_blanks(cut_word(p));
    while (*p != '\0' && message->param_count < MESSAGE_PARAMS_MAX) {
        bool last = message->param_count == MESSAGE_PARAMS_MAX - 1;
        if (*p == ':' || last) {
            message->last_has_colon = *p == ':';
            message->params[message->param_count++] = *p == ':' ? p + 1 : p;
            return;
        }
        message->params[message->param_count++] = p;
        p = skip_blanks(cut_word(p));
    }
}

const char *message_param(const IrcMessage &message, int i)
{
    return i >= 0 && i < message.param_count ? message.params[i] : "";
}

const char *message_word(const IrcMessage &message, int i)
{
    // For "433 * :in use", index 1 gives "" here, while message_param gives "in use".
    if (message.last_has_colon && i == message.param_count - 1)
        return "";
    return message_param(message, i);
}

const char *message_text(const IrcMessage &message, int i, char *dst, size_t size)
{
    if (size == 0)
        return "";
    dst[0] = '\0';
    size_t used = 0;
    int first = i < 0 ? 0 : i;
    // Stopping below size - 1 leaves room for the joining blank and the NUL.
    for (int k = first; k < message.param_count && used < size - 1; k++) {
        if (k > first)
            dst[used++] = ' ';
        used += str_copy_n(dst + used, message.params[k], strlen(message.params[k]), size - used);
    }
    dst[used] = '\0';
    return dst;
}

bool prefix_nick(const IrcMessage &message, char *dst, size_t size)
{
    const char *bang = strchr(message.prefix, '!');
    if (bang == nullptr) {
        str_copy(dst, "", size);
        return false;
    }
    // The nick's length is the distance to the "!": 3 for "ann!a@host".
    str_copy_n(dst, message.prefix, (size_t)(bang - message.prefix), size);
    return true;
}
