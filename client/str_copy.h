// Bounded copies into fixed buffers, and number reading without undefined behaviour.
#pragma once

#include <cstddef>

// Copies src into dst (size bytes), cutting it to size - 1 characters; dst is always
// terminated when size > 0. Returns strlen(src), as strlcpy does.
size_t str_copy(char *dst, const char *src, size_t size);

// Copies at most n characters of src (fewer when src ends first) into dst, cut to
// size - 1 characters and terminated. Returns the number of characters copied.
size_t str_copy_n(char *dst, const char *src, size_t n, size_t size);

// Formats into dst (size bytes) as snprintf does, for texts whose cut is intended; dst is
// always terminated when size > 0.
void str_format(char *dst, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));

// Reads a number as atoi does (leading white space, a sign, digits), but a digit run
// too long for an int is clamped to INT_MIN or INT_MAX.
int str_to_int(const char *s);
