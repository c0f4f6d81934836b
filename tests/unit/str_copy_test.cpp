// Bounded copies and clamped number reading.
#include "client/str_copy.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>

// Pins the limits of the string helpers: where a copy is cut, what length is returned and where
// number reading clamps. str_copy returns the full source length even when cut, so "abcdef" into 4
// bytes stores "abc" and returns 6; a result not below the size means truncation. Size 0 writes
// nothing.
TEST(StrCopy, CutsToBufferAndReportsSourceLength)
{
    struct { const char *src; size_t size; const char *expected; size_t result; } cases[] = {
        {"tollix", 64, "tollix", 6},
        {"abcdef", 4, "abc", 6},
        {"", 4, "", 0},
        {"a", 1, "", 1},
    };
    for (const auto &c : cases) {
        char dst[64];
        // Filling with x means a missing terminator shows up in the string comparison.
        memset(dst, 'x', sizeof dst);
        EXPECT_EQ(str_copy(dst, c.src, c.size), c.result) << c.src;
        EXPECT_STREQ(dst, c.expected) << c.src;
    }
    char untouched[2] = {'q', 0};
    EXPECT_EQ(str_copy(untouched, "abc", 0), 3u);
    EXPECT_EQ(untouched[0], 'q');
}

TEST(StrCopy, CopiesASpan)
{
    // The copy ends at the first of three limits: n characters, the source's terminator, or size -
    // 1.
    struct { const char *src; size_t n; size_t size; const char *expected; } cases[] = {
        {"bob rest", 3, 64, "bob"},
        {"bob", 10, 64, "bob"},
        {"abcdefgh", 8, 5, "abcd"},
        {"abc", 0, 5, ""},
    };
    for (const auto &c : cases) {
        char dst[64];
        str_copy_n(dst, c.src, c.n, c.size);
        EXPECT_STREQ(dst, c.expected) << c.src;
    }
}

TEST(StrToInt, ReadsAsAtoiAndClamps)
{
    struct { const char *text; int expected; } cases[] = {
        {"6667", 6667}, {"  42abc", 42}, {"-7", -7}, {"+3", 3}, {"", 0}, {"abc", 0},
        {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"0004", 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str_to_int(c.text), c.expected) << c.text;
}
