// Bounded copies into fixed buffers, and number reading without undefined behaviour.
#include "client/str_copy.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <climits>
#include <cstring>

// Copies and formats text into fixed buffers, cutting what does not fit, and reads integers with
// clamping. The writers leave a buffer of size 0 untouched and otherwise end it with a NUL.
// str_copy returns the uncut length, so a result of size or more tells the caller that text was
// lost.
size_t str_copy(char *dst, const char *src, size_t size)
{
    size_t length = strlen(src);
    if (size == 0)
        return length;
    size_t copied = length < size - 1 ? length : size - 1;
    memcpy(dst, src, copied);
    dst[copied] = '\0';
    return length;
}

size_t str_copy_n(char *dst, const char *src, size_t n, size_t size)
{
    if (size == 0)
        return 0;
    size_t copied = strnlen(src, n < size - 1 ? n : size - 1);
    memcpy(dst, src, copied);
    dst[copied] = '\0';
    return copied;
}

void str_format(char *dst, size_t size, const char *format, ...)
{
    if (size == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    int written = vsnprintf(dst, size, format, arguments);
    va_end(arguments);
    if (written < 0)
        dst[0] = '\0';
}

int str_to_int(const char *s)
{
    while (isspace((unsigned char)*s))
        s++;
    int negative = 0;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    long long value = 0;
    for (; isdigit((unsigned char)*s); s++) {
        value = value * 10 + (*s - '0');
        // Held at 2147483648, one past INT_MAX, the value cannot overflow on further digits, and
        // its negation is exactly INT_MIN.
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    if (negative)
        return (int)(-value < INT_MIN ? INT_MIN : -value);
    return value > INT_MAX ? INT_MAX : (int)value;
}
