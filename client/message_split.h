// A long message cut into pieces that each reach the peer whole in one protocol line.
#pragma once

#include <cstddef>

#include "client/irc_limits.h"

// The client's user@host counts as this long until the welcome reply has shown it.
constexpr size_t UNKNOWN_USER_HOST_LENGTH = 100;
// The user@host that the servers show in front of the client's messages; "" while unknown.
constexpr size_t USER_HOST_SIZE = 256;
extern char own_user_host[USER_HOST_SIZE];
// A piece is cut in front of a blank when one stands in its last this many bytes.
constexpr size_t PIECE_BLANK_WINDOW = 40;

// Takes user@host from the welcome text's last word when it reads "nick!user@host".
void note_welcome_text(const char *text);

// The bytes of text that fit one relayed line of command ("PRIVMSG" or "NOTICE") to target.
size_t message_piece_room(const char *command, const char *target);

// A byte inside a UTF-8 character, behind its first byte: no cut may come before it.
inline bool is_utf8_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The longest start of text within limit bytes that ends between two UTF-8 characters.
size_t utf8_cut_length(const char *text, size_t limit);

// The length of the first piece of text that fits room bytes: all of it when it fits, else
// cut where the last run of blanks reaching into its last PIECE_BLANK_WINDOW bytes begins
// (servers drop the blanks that end a message, and keep those that begin it), else at the last
// UTF-8 character boundary. Never 0 for a text that is not empty.
size_t first_piece_length(const char *text, size_t room);
