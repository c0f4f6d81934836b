/* The flood's channel messages: a pool of distinct lines that the server sends round and round. */
#pragma once

#include <stddef.h>

/* The flood's last line: a bright red band (mIRC colour 0 on 4) that no other line draws. */
#define FLOOD_LAST_LINE                                                                  \
    ":user00!~user00@host00.flood.test PRIVMSG #flood :\x03" "00,04 the newest line of " \
    "the flood, drawn on a red band from end to end \r\n"

/* Senders of the flood; the names reply lists them all. */
enum { FLOOD_SENDERS = 50 };

struct line_pool {
    char *text;          /* every line, CR LF ended, back to back */
    size_t size;         /* bytes in text */
    size_t *offsets;     /* offsets[i]: where line i begins; offsets[count] == size */
    int count;
    char names[1024];    /* the names reply's list: "@user00 +user01 user02 ..." */
};

void flood_pool_build(struct line_pool *pool, int count, const char *channel);
