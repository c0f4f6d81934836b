// Sizes of the text buffers that several parts of the client share.
#pragma once

#include <cstddef>

// A nick wherever the client keeps or compares one (my_nick, the user list, the selected
// user, a sender, a KICK victim): servers allow 30 and more characters (InspIRCd's NICKLEN
// is 30); 63 and the NUL leave room.
constexpr size_t NICK_SIZE = 64;
// A channel name, or the nick that a private line is filed under (current_channel,
// line_channel): RFC 2812 allows 50 characters; 63 and the NUL.
constexpr size_t CHANNEL_SIZE = 64;
// A protocol line with its CR LF: servers refuse longer ones and cut what they relay to
// this, the sender's prefix included.
constexpr size_t IRC_LINE_MAX = 512;
// The target word of "/msg", "/notice" and "/ctcp": 99 characters and the NUL.
constexpr size_t TARGET_SIZE = 100;
// The server name given with -s: 99 characters and the NUL.
constexpr size_t SERVER_NAME_SIZE = 100;
