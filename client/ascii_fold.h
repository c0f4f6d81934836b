// Comparisons that fold the ASCII letters A-Z only, whatever locale the C library is in.
#pragma once

#include <cstddef>

// 'A'-'Z' to 'a'-'z'; every other byte as it is.
char ascii_lower(char c);
// The two texts equal, A-Z folded: how IRC compares channel names and command words.
bool ascii_equal_folded(const char *a, const char *b);
// text begins with prefix, A-Z folded.
bool ascii_prefix_folded(const char *text, const char *prefix);
