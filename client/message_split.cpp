// A long message cut into pieces that each reach the peer whole in one protocol line.
#include "client/message_split.h"

#include <cstring>

#include "client/options.h"
#include "client/str_copy.h"

char own_user_host[USER_HOST_SIZE];

void note_welcome_text(const char *text)
{
    const char *last = strrchr(text, ' ');
    last = last ? last + 1 : text;
    const char *bang = strchr(last, '!');
    if (bang == nullptr || strchr(bang, '@') == nullptr) {
        own_user_host[0] = '\0';
        return;
    }
    str_copy(own_user_host, bang + 1, sizeof own_user_host);
}

size_t message_piece_room(const char *command, const char *target)
{
    size_t user_host = own_user_host[0] != '\0' ? strlen(own_user_host) : UNKNOWN_USER_HOST_LENGTH;
    // ":" nick "!" user@host " " command " " target " :" text CR LF
    size_t frame = 1 + strlen(my_nick) + 1 + user_host + 1 + strlen(command) + 1 + strlen(target) + 2 + 2;
    return frame < IRC_LINE_MAX ? IRC_LINE_MAX - frame : 1;
}

size_t utf8_cut_length(const char *text, size_t limit)
{
    size_t cut = strnlen(text, limit);
    if (text[cut] == '\0')
        return cut;
    while (cut > 0 && is_utf8_continuation((unsigned char)text[cut]))
        cut--;
    return cut;
}

size_t first_piece_length(const char *text, size_t room)
{
    size_t length = strlen(text);
    if (room == 0)
        room = 1;
    if (length <= room)
        return length;
    size_t window_start = room > PIECE_BLANK_WINDOW ? room - PIECE_BLANK_WINDOW : 0;
    for (size_t blank = room; blank > window_start; blank--) {
        if (text[blank] != ' ')
            continue;
        size_t cut = blank;
        while (cut > 0 && text[cut - 1] == ' ')
            cut--;
        if (cut > 0)
            return cut;  // the blanks begin the next piece
    }
    size_t cut = utf8_cut_length(text, room);
    return cut > 0 ? cut : room;  // a room smaller than one character still moves on
}
