// Reading server and command lines by fixed positions, never past their end.
#include "client/line_words.h"

#include <cstring>

#include "client/str_copy.h"

// Every reader stops at the terminating NUL, so calls can be chained over a short line and missing
// words come out empty. With text "ab", offset 5 gives the NUL at index 2.
const char *text_at(const char *text, size_t offset)
{
    size_t i = 0;
    while (i < offset && text[i] != '\0')
        i++;
    return text + i;
}

char *text_at(char *text, size_t offset)
{
    return text + (text_at(static_cast<const char *>(text), offset) - text);
}

const char *word_end(const char *pos)
{
    // strcspn also stops at the NUL, so a last word needs no blank behind it.
    return pos + strcspn(pos, " ");
}

const char *after_blank(const char *end)
{
    return *end == ' ' ? end + 1 : end;
}

const char *read_word(const char *pos, char *dst, size_t size)
{
    const char *end = word_end(pos);
    str_copy_n(dst, pos, static_cast<size_t>(end - pos), size);
    return end;
}

const char *text_after_colon(const char *pos)
{
    const char *colon = strchr(pos, ':');
    return colon ? colon + 1 : pos + strlen(pos);
}
