// Chat lines: formatting-code translation, channel column, show/hide rule, plain text.
#include "client/chat_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// SGR n as the chat line holds it.
std::string sgr(int n) { return "\x1b[" + std::to_string(n) + "m"; }

// Runs build_chat_line on a stack buffer of CHAT_LINE_SIZE bytes. No length is passed, so that
// constant is the contract between the function and its callers. The returned string copies the
// text up to the terminating NUL.
std::string chat_line(const std::string &text, const char *channel)
{
    char line[CHAT_LINE_SIZE];
    build_chat_line(text.c_str(), channel, line);
    return line;
}

// The column an empty channel name yields: one TAB and the pseudo-channel. The translation cases
// all pass "" as channel, so their loop appends this to each expected text.
const std::string SERVER_COLUMN = "\t#_ircserver_";

}  // namespace

TEST(ChatLine, TranslatesFormattingCodes)
{
    // Every code translated in the table starts with this reset, so attributes never add up: bold
    // after a colour drops that colour.
    const std::string E0 = sgr(0);
    struct Case {
        const char *name;
        // Literals are split after an escape, as in "\x03" "4a", because a hex escape swallows
        // every hex digit that follows it; "\x034a" would be one escape.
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
        {"end code keeps the next character", "\x03" "4red\x03" " normal",
         E0 + sgr(91) + sgr(40) + "red" + E0 + " normal"},
        {"end code before a letter", "\x03" "hello", E0 + "hello"},
        {"0x0B end code before a letter", "\x0b" "hello", E0 + "hello"},
        {"foreground and background 0", "\x03" "1,0black", E0 + sgr(30) + sgr(107) + "black"},
        {"two digits at most, a leading zero counting", "\x03" "004", E0 + sgr(97) + sgr(40) + "4"},
        {"the third digit stays", "\x03" "12345", E0 + sgr(94) + sgr(40) + "345"},
        {"two-digit background, its third digit stays", "\x03" "1,123", E0 + sgr(30) + sgr(104) + "3"},
        {"two digits above 15", "\x03" "99a", E0 + sgr(40) + "a"},
        {"background above 15", "\x03" "4,99a", E0 + sgr(91) + "a"},
        {"two numbers above 15", "\x03" "99,99a", E0 + "a"},
        {"comma without a digit stays", "\x03" "4,ab", E0 + sgr(91) + sgr(40) + ",ab"},
        {"digit and comma at the end", "\x03" "4,", E0 + sgr(91) + sgr(40) + ","},
        {"comma and digit without a foreground", "\x03" ",5x", E0 + ",5x"},
        {"blank and sign are no digits", "\x03" " 5\x03" "-5", E0 + " 5" + E0 + "-5"},
        {"colour code at the end", "x\x03", "x" + E0},
        {"digit run too long for an int", "\x03" "99999999999999999999a",
         E0 + sgr(40) + "999999999999999999a"},
        {"bold", "\x02" "b", E0 + sgr(1) + sgr(97) + "b"},
        {"underline", "\x15" "u", E0 + sgr(4) + "u"},
        {"inverse", "\x18" "i", E0 + sgr(7) + "i"},
        {"resets", "\x0f" "r\x1f", E0 + "r" + E0},
        {"ESC, CR, LF and other controls unchanged", "\x1b[31mx\x01\r\n", "\x1b[31mx\x01\r\n"},
        {"toolkit prefix stays", "@C4hi\n", "@C4hi\n"},
        {"cut to 249 characters", std::string(300, 'a'), std::string(249, 'a')},
        {"colour numbers behind the cut", std::string(248, 'a') + "\x03" "12x", std::string(248, 'a') + E0},
        {"background digit behind the cut", std::string(246, 'a') + "\x03" "4,5",
         std::string(246, 'a') + E0 + sgr(91) + sgr(40) + ","},
    };
    // Example: "\x03" "12,5a" gives the reset, 94 for foreground 12, 41 for background 5, then the
    // letter. With no background given, 40 is used; a number above 15 yields no sequence for its
    // half. The cut to 249 characters comes before the translation: 248 letters plus "\x03" fill
    // it, so "12x" is lost and the bare code becomes a plain reset.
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
    // The text stays "x", so a mismatch can only come from the column. Removing TABs from the
    // channel name leaves the separator as the single TAB in the line.
    for (const Case &c : cases)
        EXPECT_EQ(chat_line("x", c.channel.c_str()), c.expected) << c.name;
}

// A translation that would outgrow the line buffer stops in front of the first sequence that
// no longer fits and still ends with its one TAB and the whole channel name.
TEST(ChatLine, OverlongTranslationKeepsTheChannelColumn)
{
    // The longest name that survives the channel cut, which leaves the least room for the
    // translated text.
    const std::string channel(63, 'c');
    // One source byte grows to 4 + 4 + 5 = 13 bytes, so 249 bold codes would need 3237.
    const std::string bold = sgr(0) + sgr(1) + sgr(97);
    // Three source bytes become 4 + 5 + 5 + 1 = 15. The unit ends in a letter rather than in a
    // sequence, which the check for cut sequences has to allow for.
    const std::string colour = sgr(0) + sgr(91) + sgr(40) + "a";
    struct Case {
        const char *name;
        std::string text;
        std::string unit;  // translation of one repeated code
    } cases[] = {
        {"bold before every character", std::string(249, '\x02'), bold},
        {"colour before every character", [] {
             std::string s;
             // 83 rounds of three bytes end at exactly 249 characters, so the input cut does not
             // split a code.
             while (s.size() < 249)
                 s += "\x03" "4a";
             return s;
         }(), colour},
    };
    for (const Case &c : cases) {
        std::string line = chat_line(c.text, channel.c_str());
        // Strictly less, because size() leaves out the NUL, which also has to fit into the buffer.
        EXPECT_LT(line.size(), CHAT_LINE_SIZE) << c.name;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 1) << c.name;
        // An ASSERT, since the unsigned subtractions below would wrap around on a line shorter
        // than its column.
        ASSERT_GE(line.size(), channel.size() + 1) << c.name;
        EXPECT_EQ(line.substr(line.size() - channel.size() - 1), "\t" + channel) << c.name;
        std::string head = line.substr(0, line.size() - channel.size() - 1);
        // Repeats the unit until it is longer than the head, so the head can be compared as a
        // prefix wherever the translation stopped.
        std::string full;
        while (full.size() < head.size() + c.unit.size())
            full += c.unit;
        EXPECT_EQ(full.compare(0, head.size(), head), 0) << c.name;
        // The last ESC must have its closing 'm' at the very end of the head, or one place earlier
        // when a letter follows, as in "\x1b[40ma". A sequence cut in the middle has no 'm' after
        // its ESC, so find returns npos and the check fails.
        EXPECT_EQ(head.find('m', head.rfind('\x1b')), head.size() - 1 - (head.back() == 'a'))
            << c.name << ": no escape sequence is cut";
        // A lower bound, because a translation that stopped far too early would pass every check
        // above. The TAB and the 63-character name take 64 bytes of the line.
        EXPECT_GT(head.size(), CHAT_LINE_SIZE - 64 - 2 - c.unit.size()) << c.name << ": the room is used";
    }
}

TEST(ChatLine, ShownByChannelRules)
{
    struct Case {
        const char *name;
        const char *channel;
        const char *text;
        const char *current;
        // Matters for a channel's line while the server view is current; with a channel or nothing
        // current, the cases set to 1 stay hidden.
        int mixed;
        bool shown;
    } cases[] = {
        {"current channel", "#a", "hi", "#a", 0, true},
        {"other channel", "#a", "hi", "#b", 0, false},
        {"differs only in case", "#a", "hi", "#A", 0, false},
        {"longer name", "#a", "hi", "#ab", 0, false},
        {"server view, mixed on", "#a", "hi", "#_ircserver_", 1, true},
        {"server view, mixed off", "#a", "hi", "#_ircserver_", 0, false},
        {"channel line, no current channel", "#a", "hi", "", 1, false},
        {"no channel, server view", "", "hi", "#_ircserver_", 0, true},
        {"no channel, nothing current", "", "hi", "", 0, true},
        {"no channel, a channel current", "", "hi", "#a", 0, false},
        {"no channel, a channel current, mixed", "", "hi", "#a", 1, false},
        {"server line naming the channel", "", "alice enters #test.\n", "#test", 0, true},
        {"server line naming a longer name", "", "alice enters #test2.\n", "#test", 0, false},
        {"server line naming it in colour", "", "@C4\x02#test\x0f: 12 users", "#test", 0, true},
        {"another channel's talk naming it", "#other", "see #test", "#test", 0, false},
    };
    for (const Case &c : cases) {
        // The rule is tested on the built line, not on the raw text. In the coloured case
        // "\x02#test\x0f" has become sequences by then, so the name stands right after an 'm' and
        // right before an ESC and must still count as a whole name, while "#test2" must not.
        std::string line = chat_line(c.text, c.channel);
        EXPECT_EQ(chat_line_shown(line.c_str(), c.channel, c.current, c.mixed), c.shown) << c.name;
    }
}

TEST(StripColorCodes, DropsCodesAndControls)
{
    struct Case {
        const char *name;
        const char *before;
        std::string src;
        // Size of the whole destination, counting the text already there and the NUL: with 4,
        // "abcdef" leaves "abc", and a destination holding "abc" takes nothing more.
        size_t size;
        const char *expected;
    } cases[] = {
        {"plain text", "", "Topic text", 64, "Topic text"},
        {"appends to the destination", "ab", "cd", 64, "abcd"},
        {"formatting codes and TAB dropped", "", "a\x02" "b\x1f" "c\td\x0f\x15\x18" "e", 64, "abcde"},
        {"other controls and DEL dropped", "", "a\x01\x16\x1b[1m\x1d\r\n\x7f" "b", 64, "a[1mb"},
        {"colour code with its numbers", "", "\x03" "4,12hi \x03" "99x", 64, "hi x"},
        {"end code keeps the next character", "", "\x03" "4red\x03" " normal \x03" "hello", 64,
         "red normal hello"},
        {"two digits at most", "", "\x03" "004 \x03" "12345 \x03" "1,0black", 64, "4 345 black"},
        {"comma only with a digit", "", "\x03" "4, \x03" ",5x", 64, ", ,5x"},
        {"colour code at the end", "", "hi\x03", 64, "hi"},
        {"cut to the destination", "", "abcdef", 4, "abc"},
        {"full destination stays", "abc", "def", 4, "abc"},
    };
    // Digits are used up as in the chat line: "004 " loses two and leaves "4 ", "12345 " leaves
    // "345 ", and "1,0black" loses both numbers.
    for (const Case &c : cases) {
        char dst[64];
        // Puts the earlier text in place first, because strip_color_codes appends at the end of
        // the string it finds.
        snprintf(dst, sizeof dst, "%s", c.before);
        strip_color_codes(c.src.c_str(), dst, c.size);
        EXPECT_STREQ(dst, c.expected) << c.name;
    }
}

// The topic line draws UTF-8: whole valid characters stay, every byte outside valid UTF-8 goes.
TEST(StripColorCodes, KeepsValidUtf8Only)
{
    struct Case {
        const char *name;
        std::string src;
        size_t size;
        std::string expected;
    } cases[] = {
        {"2, 3 and 4 bytes", "Caf\xc3\xa9 topic \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf0\x9f\x98\x80", 64,
         "Caf\xc3\xa9 topic \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf0\x9f\x98\x80"},
        {"among formatting codes", "\x02" "Caf\xc3\xa9\x03" "4\xe6\x97\xa5", 64, "Caf\xc3\xa9\xe6\x97\xa5"},
        {"highest of each length", "\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf", 64, "\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf"},
        {"lowest of each length after the C1 controls", "\xc2\xa0\xe0\xa0\x80\xf0\x90\x80\x80", 64,
         "\xc2\xa0\xe0\xa0\x80\xf0\x90\x80\x80"},
        {"around the surrogates", "\xed\x9f\xbf\xee\x80\x80", 64, "\xed\x9f\xbf\xee\x80\x80"},
        {"overlong forms", "a\xc0\xaf\xc1\xbf\xe0\x80\xaf\xe0\x9f\xbf\xf0\x80\x80\xaf\xf0\x8f\xbf\xbf" "b", 64, "ab"},
        {"surrogates", "a\xed\xa0\x80\xed\xbf\xbf" "b", 64, "ab"},
        {"above U+10FFFF", "a\xf4\x90\x80\x80\xf5\x80\x80\x80\xf8\x88\x80\x80\x80" "b", 64, "ab"},
        {"C1 controls", "a\xc2\x80\xc2\x9f" "b", 64, "ab"},
        {"truncated before ASCII", "a\xe6\x97" "b\xf0\x9f\x98" "c\xc3" "d", 64, "abcd"},
        {"truncated at the end", "a\xf0\x9f\x98", 64, "a"},
        {"truncated before another character", "a\xe6\xc3\xa9", 64, "a\xc3\xa9"},
        {"stray continuation bytes", "a\x80\xbf\xc3\xa9\xa9" "b", 64, "a\xc3\xa9" "b"},
        {"bytes never in UTF-8", "a\xfe\xff" "b", 64, "ab"},
        {"a character fits whole", "ab\xe6\x97\xa5", 6, "ab\xe6\x97\xa5"},
        {"a character is never split", "ab\xe6\x97\xa5" "c", 5, "ab"},
        {"two bytes, one short of room", "ab\xc3\xa9", 4, "ab"},
        {"four bytes, one short of room", "\xf0\x9f\x98\x80", 4, ""},
    };
    // Invalid bytes go one by one and reading resumes at the next: "\xe6\xc3\xa9" loses the first
    // byte and keeps the two-byte character. C1 controls go although their encoding is valid.
    // Output ends at the first character that does not fit: with size 5, "ab" plus three bytes and
    // "c" gives "ab", although "c" alone would still have had room.
    for (const Case &c : cases) {
        // Must start as an empty string, since the function appends to it.
        char dst[64] = "";
        strip_color_codes(c.src.c_str(), dst, c.size);
        EXPECT_EQ(std::string(dst), c.expected) << c.name;
    }
}
