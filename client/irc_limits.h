// Sizes of the text buffers that several parts of the client share.
#pragma once

#include <cstddef>

// A nick or channel name: 63 characters and the NUL (my_nick, current_channel, line_channel).
constexpr size_t NAME_SIZE = 64;
// A nick the client keeps or compares (the sender of a line, a KICK victim, a new nick):
// servers allow about 30 characters (InspIRCd's NICKLEN is 30); 63 and the NUL leave room.
constexpr size_t NICK_SIZE = 64;
// selected_nick: a user-list record holds at most 19 characters of nick.
constexpr size_t SELECTED_NICK_SIZE = 32;
// The server name given with -s: 99 characters and the NUL.
constexpr size_t SERVER_NAME_SIZE = 100;
