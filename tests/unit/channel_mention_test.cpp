// Channel names in chat lines: the whole-name rule, the visible text it reads, the mention keys.
#include "client/channel_mention.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "client/chat_view.h"

namespace {

// Checks when a text names a channel, which part of a chat line is visible, and that the two ways
// of finding a name agree. The first two tests are tables of single cases; the last builds random
// texts and uses text_names_channel, through this helper, to decide which channels
// find_mention_places must have found.
bool names(const std::string &visible, const char *name)
{
    return text_names_channel(visible.data(), visible.size(), name);
}

}  // namespace

TEST(ChannelMention, WholeNameRule)
{
    struct Case {
        const char *name;
        // A std::string, since the text is passed with its length and not as a terminated string.
        std::string visible;
        const char *channel;
        bool named;
    } cases[] = {
        {"the whole text", "#test", "#test", true},
        {"a longer name", "#test2 is busy", "#test", false},
        {"a shorter name", "#tes is busy", "#test", false},
        {"case counts", "#Test is busy", "#test", false},
        {"inside a word", "x#test", "#test", false},
        {"after a blank, before a period", "alice enters #test.", "#test", true},
        {"after a comma, before a comma", "join #a,#test,#b", "#test", true},
        {"each opener", "(#test) '#test' \"#test\" :#test", "#test", true},
        {"opener ( only", "(#test)", "#test", true},
        {"opener : only", "topic:#test", "#test", true},
        {"each closer", "#test: #test! #test? #test'", "#test", true},
        {"a control byte closes", std::string("#test\n"), "#test", true},
        {"a TAB closes", "#test\tx", "#test", true},
        {"a hyphen does not close", "#test-dev", "#test", false},
        {"a hyphen does not open", "-#test", "#test", false},
        {"found after a longer one", "#test2 and #test", "#test", true},
        {"the server channel", "talks of #_ircserver_", "#_ircserver_", true},
        {"a nick as the name", "[ctcp VERSION from alice]", "alice", false},
        {"a nick after a blank", "from alice now", "alice", true},
        {"an empty name", "anything", "", false},
        {"an empty text", "", "#a", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(c.visible, c.channel), c.named) << c.name;
}

TEST(ChannelMention, VisibleTextOfAChatLine)
{
    struct Case {
        const char *name;
        const char *line;
        const char *visible;
    } cases[] = {
        {"text before the TAB only", "alice enters #a\n\t#_ircserver_", "alice enters #a\n"},
        {"leading @ codes dropped", "@C4@b#a here\t#x", "#a here"},
        {"@. ends the codes", "@C4@.@#a\t#x", "@#a"},
        {"a later @ is text", "x @C4\t#x", "x @C4"},
        {"escape sequences dropped", "\x1b[0m\x1b[91m\x1b[40m#a\x1b[0m: hi\t#x", "#a: hi"},
        {"a lone ESC dropped", "a\x1b" "b\t#x", "ab"},
        {"no TAB", "#a", "#a"},
    };
    for (const Case &c : cases) {
        char out[CHAT_LINE_SIZE];
        size_t length = chat_line_visible_text(c.line, out, sizeof out);
        // Built from the returned length, so a wrong length fails even if the characters are
        // right.
        EXPECT_EQ(std::string(out, length), c.visible) << c.name;
    }
    char small[4];
    // Four bytes hold three characters and the terminator; the result is the length written, 3,
    // not the 6 of the whole visible text.
    EXPECT_EQ(chat_line_visible_text("abcdef\t#x", small, sizeof small), 3u);
    EXPECT_STREQ(small, "abc");
}

// The mention lists file a server line under the keys found at its places; a line that names a
// channel must be found under that channel's key, or a pick would miss it.
TEST(ChannelMention, EveryNamingLineHasThePlaceAndKeyOfTheName)
{
    // Besides the channel names there are characters that open or close a name and some that do
    // neither, so joined tokens also give near misses: "#a" followed by "b" reads as "#ab".
    const char *tokens[] = {"#a", "#ab", "#a.b", "#a-b", "&a", "#a:b", "!ab", "+a", " ", ",", ".", ":",
                            "(", ")", "'", "\"", "!", "?", "-", "\n", "b", "#"};
    const char *channels[] = {"#a", "#ab", "#a.b", "#a-b", "&a", "#a:b", "!ab", "+a"};
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(14);
    int named_count = 0;
    for (int round = 0; round < 20000; round++) {
        std::string text;
        // 0 to 8 tokens, the empty text included.
        int length = (int)(random() % 9);
        for (int i = 0; i < length; i++)
            text += tokens[random() % (sizeof tokens / sizeof tokens[0])];
        // Eight tokens of at most four characters make 32, so 64 places leave room even for one at
        // every character.
        mention_place places[64];
        size_t count = find_mention_places(text.data(), text.size(), places, 64);
        ASSERT_LE(count, 64u);
        for (const char *channel : channels) {
            // Only one direction is tested: a place whose channel is not named is allowed, a named
            // channel without a place is not.
            if (!names(text, channel))
                continue;
            named_count++;
            // The key is compared as the first key_length characters of the name, so both the
            // length and the text at the place have to match.
            size_t key_length = mention_key_length(channel, strlen(channel));
            bool filed = false;
            for (size_t i = 0; i < count; i++)
                filed = filed || (places[i].key_length == key_length &&
                                  text.compare(places[i].start, key_length, channel, key_length) == 0);
            EXPECT_TRUE(filed) << "\"" << text << "\" names " << channel;
        }
    }
    // Keeps the test from passing emptily if the random texts hardly ever named a channel.
    EXPECT_GT(named_count, 1000);
}
