// Whether a chat line names a channel by its whole name, and where its text can name one.
#include "client/channel_mention.h"

#include <cstring>

#include "client/chat_view.h"
#include "colour_lines/ansi_browser.h"
#include "colour_lines/sgr_state.h"

namespace {

constexpr char ESC = '\033';
constexpr char FORMAT_CHAR = '@';

// What can stand in front of a name and behind it.
bool opens_name(char c) { return c == ' ' || c == ',' || c == '(' || c == '\'' || c == '"' || c == ':'; }

// The cast matters where char is signed: bytes from 0x80 up would be negative, count as control
// bytes and end a name in the middle of a UTF-8 character.
bool is_control(char c) { return (unsigned char)c < 0x20 || c == 0x7F; }

bool closes_name(char c)
{
    return c == ' ' || c == ',' || is_control(c) || c == ':' || c == '.' || c == '!' || c == '?' || c == ')' ||
           c == '\'' || c == '"';
}

// The test for p == 0 comes first, so text[p - 1] never reads in front of the text.
bool name_begins_at(const char *text, size_t p) { return p == 0 || opens_name(text[p - 1]); }

}  // namespace

bool is_channel_prefix(char c) { return c == '#' || c == '&' || c == '+' || c == '!'; }

size_t chat_line_visible_text(const char *line, char *out, size_t out_size)
{
    // Without a TAB, end is null and the loop below runs to the terminating NUL instead.
    const char *end = strchr(line, '\t');
    const char *p = ansi_text_after_codes(line, end, FORMAT_CHAR);
    size_t length = 0;
    sgr_state ignored;
    sgr_init(&ignored, 0, 0, 0, 0);
    // One byte of out is kept for the NUL. An out_size of 0 would wrap to a huge limit, so callers
    // must pass at least 1.
    while (*p && p != end && length < out_size - 1) {
        if (*p != ESC) {
            out[length++] = *p++;
            continue;
        }
        // As drawn: ESC[ and what the colour state reads of it vanish, a lone ESC too.
        p = p[1] == '[' ? sgr_parse(&ignored, p + 2) : p + 1;
    }
    out[length] = '\0';
    return length;
}

bool text_names_channel(const char *visible, size_t length, const char *name)
{
    size_t name_length = strlen(name);
    if (name_length == 0 || name_length > length)
        return false;
    // A failed match moves on by one character only, so a later whole name is still found: in
    // "#ab, #a" the name "#a" matches at 0 but 'b' does not close it, then matches at 5, where the
    // text ends.
    for (size_t p = 0; p + name_length <= length; p++) {
        if (visible[p] != name[0] || !name_begins_at(visible, p))
            continue;
        size_t after = p + name_length;
        if (memcmp(visible + p, name, name_length) == 0 && (after == length || closes_name(visible[after])))
            return true;
    }
    return false;
}

bool chat_line_names_channel(const char *line, const char *name)
{
    char visible[CHAT_LINE_SIZE];
    size_t length = chat_line_visible_text(line, visible, sizeof visible);
    return text_names_channel(visible, length, name);
}

size_t mention_key_length(const char *name, size_t length)
{
    // The first character is taken unchecked because '!' can both begin a channel name and end
    // one; testing it would give "!abc" an empty key. "#a.b" gives 2, the key "#a".
    size_t key = 1;
    while (key < length && !closes_name(name[key]))
        key++;
    return length == 0 ? 0 : key;
}

size_t find_mention_places(const char *visible, size_t length, mention_place *places, size_t max)
{
    size_t count = 0;
    for (size_t p = 0; p < length; p++) {
        // In "see #a,#b" this accepts 4 and 7, each with key length 2; the '#' in "x#a" is passed
        // over, as 'x' cannot stand in front of a name.
        if (!is_channel_prefix(visible[p]) || !name_begins_at(visible, p))
            continue;
        if (count < max)
            places[count] = mention_place{p, mention_key_length(visible + p, length - p)};
        // Counting goes on past max, so a result above max tells the caller that only the first
        // max places were stored.
        count++;
    }
    return count;
}
