// Chat lines: formatting-code translation, channel column, show/hide rule, plain text.
#include "client/chat_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// SGR n as the chat line holds it.
std::string sgr(int n) { return "\x1b[" + std::to_string(n) + "m"; }

// Runs one build_chat_line call and returns its buffer as a string. The array starts
// uninitialised, so the builder has to write the terminating NUL itself, even for an empty text.
std::string chat_line(const std::string &text, const char *channel)
{
    char line[CHAT_LINE_SIZE];
    build_chat_line(text.c_str(), channel, line);
    return line;
}

// TAB plus the name that stands in the column when the channel argument is empty.
const std::string SERVER_COLUMN = "\t#_ircserver_";

}  // namespace

TEST(ChatLine, TranslatesFormattingCodes)
{
    // Each translated code starts with this reset, so attributes set by an earlier code do not
    // carry over into the next one.
    const std::string E0 = sgr(0);
    struct Case {
        const char *name;
        // Literals are split after the escape, as in "\x03" "4a", because a hex escape runs on
        // through following hex digits and would swallow the 4 and the a.
        std::string text;
        std::string expected;  // before the channel column
    } cases[] = {
        {"plain text keeps its LF", "hello\n", "hello\n"},
        {"empty text", "", ""},
        {"TAB removed", "a\tb\t", "ab"},
        {"colour 4 then a letter", "\x03" "4a", E0 + sgr(91) + sgr(40) + "a"},
        {"colour 04", "\x03" "04a", E0 + sgr(91) + sgr(40) + "a"},
        {"colour 12,5", "\x03" "12,5a", E0 + sgr(94) + sgr(41) + "a"},
        {"0x0B is a colour code too", "\x0b" "12,05a", E0 + sgr(94) + sgr(41) + "a"},
        {"colour then a letter takes the letter", "\x03" "xy", E0 + sgr(97) + sgr(40) + "y"},
        {"two digits above 15", "\x03" "99a", E0 + sgr(40) + "a"},
        {"two numbers above 15", "\x03" "99,99a", E0 + "a"},
        {"three digits: the third stays", "\x03" "123a", E0 + sgr(40) + "3a"},
        {"colour code at the end", "x\x03", "x" + E0 + sgr(97) + sgr(40)},
        {"digit and comma at the end", "\x03" "4,", E0 + sgr(91) + sgr(107)},
        {"digit, comma, letter", "\x03" "4,ab", E0 + sgr(91) + sgr(107) + "b"},
        {"negative number writes no foreground", "\x03" "-5a", E0 + sgr(40) + "5a"},
        {"digit run too long for an int", "\x03" "99999999999999999999a",
         E0 + sgr(40) + "999999999999999999a"},
        {"bold", "\x02" "b", E0 + sgr(1) + sgr(97) + "b"},
        {"underline", "\x15" "u", E0 + sgr(4) + "u"},
        {"inverse", "\x18" "i", E0 + sgr(7) + "i"},
        {"resets", "\x0f" "r\x1f", E0 + "r" + E0},
        {"ESC, CR, LF and other controls unchanged", "\x1b[31mx\x01\r\n", "\x1b[31mx\x01\r\n"},
        {"toolkit prefix stays", "@C4hi\n", "@C4hi\n"},
        {"cut to 249 characters", std::string(300, 'a'), std::string(249, 'a')},
        {"colour numbers behind the cut", std::string(248, 'a') + "\x03" "12x",
         std::string(248, 'a') + E0 + sgr(97) + sgr(40)},
    };
    // The empty channel puts SERVER_COLUMN behind each expected text. Two rows need tracing.
    // "\x03" "123a" gets no foreground, like a number above 15, yet two digits are consumed and
    // "3a" stays. In the last row the cut at 249 keeps 248 letters and the colour byte, so the 12
    // is gone and the code gets the same 97 and 40 as one at the end of a text.
    for (const Case &c : cases)
        EXPECT_EQ(chat_line(c.text, ""), c.expected + SERVER_COLUMN) << c.name;
}

TEST(ChatLine, ChannelColumn)
{
    struct Case {
        const char *name;
        std::string channel;
        std::string expected;
    } cases[] = {
        {"channel given", "#chan", "x\t#chan"},
        {"no channel: the server pseudo-channel", "", "x" + SERVER_COLUMN},
        {"TAB removed from the channel", "#a\tb\t", "x\t#ab"},
        {"channel cut to 63", std::string(80, 'c'), "x\t" + std::string(63, 'c')},
    };
    // TAB separates the text from the channel, so one left inside the name would read as a further
    // column.
    for (const Case &c : cases)
        EXPECT_EQ(chat_line("x", c.channel.c_str()), c.expected) << c.name;
}

// A translation that would outgrow the line buffer stops in front of the first sequence that
// no longer fits and still ends with its one TAB and the whole channel name.
TEST(ChatLine, OverlongTranslationKeepsTheChannelColumn)
{
    // The longest channel kept whole: with its TAB it claims 64 bytes that the text has to leave
    // free.
    const std::string channel(63, 'c');
    // One bold byte grows to 4 + 4 + 5 = 13 bytes, so 249 of them would need 3237.
    const std::string bold = sgr(0) + sgr(1) + sgr(97);
    const std::string colour = sgr(0) + sgr(91) + sgr(40) + "a";
    struct Case {
        const char *name;
        std::string text;
        std::string unit;  // translation of one repeated code
    } cases[] = {
        {"bold before every character", std::string(249, '\x02'), bold},
        {"colour before every character", [] {
             // 83 rounds of three bytes give exactly 249, so the input cut removes nothing and the
             // translation would be 83 * 15 = 1245 bytes.
             std::string s;
             while (s.size() < 249)
                 s += "\x03" "4a";
             return s;
         }(), colour},
    };
    for (const Case &c : cases) {
        std::string line = chat_line(c.text, channel.c_str());
        EXPECT_LT(line.size(), CHAT_LINE_SIZE) << c.name;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 1) << c.name;
        // Must be an ASSERT: on a shorter line the subtraction below would wrap around and substr
        // would throw.
        ASSERT_GE(line.size(), channel.size() + 1) << c.name;
        EXPECT_EQ(line.substr(line.size() - channel.size() - 1), "\t" + channel) << c.name;
        std::string head = line.substr(0, line.size() - channel.size() - 1);
        std::string full;
        // Grows the untruncated translation until it is at least one unit longer than head, so
        // head can be checked as a prefix wherever it stops.
        while (full.size() < head.size() + c.unit.size())
            full += c.unit;
        EXPECT_EQ(full.compare(0, head.size(), head), 0) << c.name;
        // Looks for the m that closes the last escape sequence. It has to be the final character,
        // or the one before a final letter a; a sequence cut in the middle would have no m and
        // find would return npos.
        EXPECT_EQ(head.find('m', head.rfind('\x1b')), head.size() - 1 - (head.back() == 'a'))
            << c.name << ": no escape sequence is cut";
        // Guards against stopping too early: with 64 bytes for the column and 2 to spare, less
        // than about one unit may stay unused. For bold that is a head longer than CHAT_LINE_SIZE
        // - 79.
        EXPECT_GT(head.size(), CHAT_LINE_SIZE - 64 - 2 - c.unit.size()) << c.name << ": the room is used";
    }
}

TEST(ChatLine, ShownByChannelRules)
{
    struct Case {
        const char *name;
        const char *channel;
        const char *current;
        int mixed;
        bool shown;
    } cases[] = {
        {"current channel", "#a", "#a", 0, true},
        {"other channel", "#a", "#b", 0, false},
        {"differs only in case", "#a", "#A", 0, false},
        {"longer name", "#a", "#ab", 0, false},
        {"server view, mixed on", "#a", "#_ircserver_", 1, true},
        {"server view, mixed off", "#a", "#_ircserver_", 0, false},
        {"channel line, no current channel", "#a", "", 1, false},
        {"no channel, server view", "", "#_ircserver_", 0, true},
        {"no channel, nothing current", "", "", 0, true},
        {"no channel, a channel current", "", "#a", 0, false},
        {"no channel, a channel current, mixed", "", "#a", 1, false},
    };
    // The mixed flag matters just in the server view, where it lets channel lines in. A line
    // without a channel ignores it and shows in the server view or when nothing is current.
    for (const Case &c : cases)
        EXPECT_EQ(chat_line_shown(c.channel, c.current, c.mixed), c.shown) << c.name;
}

TEST(StripColorCodes, DropsCodesAndControls)
{
    struct Case {
        const char *name;
        const char *before;
        std::string src;
        // The size told to the function, which may be smaller than the real array: 4 leaves room
        // for three characters and the NUL.
        size_t size;
        const char *expected;
    } cases[] = {
        {"plain text", "", "Topic text", 64, "Topic text"},
        {"appends to the destination", "ab", "cd", 64, "abcd"},
        {"formatting codes and TAB dropped", "", "a\x02" "b\x1f" "c\td\x0f\x15\x18" "e", 64, "abcde"},
        {"colour code with its numbers", "", "\x03" "4,12hi \x03" "99x", 64, "hi x"},
        {"colour code takes a letter", "", "\x03" "xhi", 64, "hi"},
        {"colour code at the end", "", "hi\x03", 64, "hi"},
        {"bytes from 0x80 dropped, 0x7F kept", "", "caf\xc3\xa9\x7f!", 64, "caf\x7f!"},
        {"cut to the destination", "", "abcdef", 4, "abc"},
        {"full destination stays", "abc", "def", 4, "abc"},
    };
    for (const Case &c : cases) {
        char dst[64];
        // The destination is filled first because the function appends; with "abc" and size 4 it
        // is already full and has to stay as it is.
        snprintf(dst, sizeof dst, "%s", c.before);
        strip_color_codes(c.src.c_str(), dst, c.size);
        EXPECT_STREQ(dst, c.expected) << c.name;
    }
}
