/* Builds the flood's lines: 80 to 120 visible characters, a third with colour and bold codes. */
#include "flood_lines.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Room for one protocol line: the prefix, the command and at most about 200 bytes of text. */
enum { LINE_ROOM = 512 };

/* An entry may have at most 30 characters, or piece in append_text loses its trailing blank. */
static const char *const words[] = {
    "netsplit", "backlog", "channel", "flood", "server", "message", "bouncer", "the", "a",
    "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "hello", "world", "again",
    "someone", "said", "that", "nobody", "reads", "this", "scroll", "faster", "please",
};

/* mIRC colours that draw no red, so the last line's red band stays unique. */
static const int colours[] = {2, 3, 6, 7, 9, 10, 11, 12, 13, 14};

/* Xorshift generator: the state must start nonzero, because zero would only ever yield zero again. */
static uint32_t next_random(uint32_t *state)
{
    uint32_t x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return x;
}

/* Text that would not fit with its NUL is left out whole, and length then stays as it was. */
static void append(char *line, size_t *length, const char *text)
{
    size_t n = strlen(text);
    if (*length + n >= LINE_ROOM)
        return;
    memcpy(line + *length, text, n);
    *length += n;
    line[*length] = '\0';
}

/* Appends words until `visible` characters are reached, codes between some of them. */
static void append_text(char *line, size_t *length, int visible, int coloured, uint32_t *random)
{
    int shown = 0;
    while (shown < visible) {
        char code[16] = "";
        if (coloured && next_random(random) % 4 == 0) {
            int fg = colours[next_random(random) % (sizeof colours / sizeof colours[0])];
            int bg = colours[next_random(random) % (sizeof colours / sizeof colours[0])];
            if (next_random(random) % 3 == 0)
                snprintf(code, sizeof code, "\x02");
            else
                snprintf(code, sizeof code, "\x03%02d,%02d", fg, bg);
        }
        /* Codes are not added to shown, so coloured and plain lines reach the same visible length. */
        append(line, length, code);
        const char *word = words[next_random(random) % (sizeof words / sizeof words[0])];
        int room = visible - shown;
        char piece[32];
        /* The word is cut so that it and its blank never pass visible: at 76 of 80, "netsplit"
           becomes "net ". With room for 1, only the blank is added, which still ends the loop. */
        snprintf(piece, sizeof piece, "%.*s ", room - 1 > 0 ? room - 1 : 0, word);
        append(line, length, piece);
        shown += (int)strlen(piece);
    }
}

void flood_pool_build(struct line_pool *pool, int count, const char *channel)
{
    /* The fixed seed gives the same pool on every run for the same count and channel. */
    uint32_t random = 2463534242u;
    pool->count = count;
    pool->text = malloc((size_t)count * LINE_ROOM);
    /* The extra entry holds the total size, so offsets[k] is the byte length of the first k lines
       even when k equals count. */
    pool->offsets = malloc(((size_t)count + 1) * sizeof pool->offsets[0]);
    if (pool->text == NULL || pool->offsets == NULL) {
        fprintf(stderr, "flood_server: out of memory\n");
        exit(2);
    }
    pool->size = 0;
    for (int i = 0; i < count; i++) {
        char line[LINE_ROOM];
        int sender = (int)(next_random(&random) % FLOOD_SENDERS);
        int length = snprintf(line, sizeof line, ":user%02d!~user%02d@host%02d.flood.test PRIVMSG %s :",
                              sender, sender, sender, channel);
        size_t n = (size_t)length;
        /* The remainder is 0 to 40, which gives 80 to 120. */
        int visible = 80 + (int)(next_random(&random) % 41);
        append_text(line, &n, visible, i % 3 == 0, &random);
        append(line, &n, "\r\n");
        pool->offsets[i] = pool->size;
        /* The NUL is not copied, so lines lie back to back and one send can cover many. */
        memcpy(pool->text + pool->size, line, n);
        pool->size += n;
    }
    pool->offsets[count] = pool->size;

    size_t used = 0;
    pool->names[0] = '\0';
    for (int i = 0; i < FLOOD_SENDERS; i++) {
        const char *mark = i % 10 == 0 ? "@" : i % 10 == 1 ? "+" : "";
        int n = snprintf(pool->names + used, sizeof pool->names - used, "%s%suser%02d",
                         i ? " " : "", mark, i);
        /* snprintf returns the length it wanted, so a name that was cut ends the list. The 50
           names take 359 bytes: 300 for names, 49 blanks and 10 marks. */
        if (n < 0 || (size_t)n >= sizeof pool->names - used)
            break;
        used += (size_t)n;
    }
}
