// Comparisons that fold the ASCII letters A-Z only, whatever locale the C library is in.
#include "client/ascii_fold.h"

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ascii_equal_folded(const char *a, const char *b)
{
    for (; ascii_lower(*a) == ascii_lower(*b); a++, b++)
        if (*a == '\0')
            return true;
    return false;
}

bool ascii_prefix_folded(const char *text, const char *prefix)
{
    for (; *prefix != '\0'; text++, prefix++)
        if (ascii_lower(*text) != ascii_lower(*prefix))
            return false;
    return true;
}
