// The chat view in the main window: lines shown or hidden, scrolling, filtering, channel pick.
#include "client/chat_view.h"
#include "client/chat_view_widget.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Multiline_Output.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/server_connection.h"
#include "colour_lines/ansi_browser.h"
#include "tests/support/wire_pair.h"

namespace {

// Where the toolkit's own list, holding the lines in view, puts the last one at the bottom edge.
int toolkit_bottom()
{
    // The copy takes over the box, text size and column widths because these decide line heights
    // and so the scroll offset. Only visible lines go in, so its offset can be compared directly
    // with that of the chat view, which also holds hidden ones.
    AnsiBrowser plain(chat_browser->x(), chat_browser->y(), chat_browser->w(), chat_browser->h());
    plain.textsize(chat_browser->textsize());
    plain.column_widths(chat_browser->column_widths());
    for (int i = 1; i <= chat_browser->size(); i++)
        if (chat_browser->visible(i))
            plain.add(chat_browser->text(i));
    // When the copied lines all fit into the box there is nothing to scroll and the result is 0,
    // so a caller that wants a telling comparison has to add enough lines first.
    plain.lineposition(plain.size(), Fl_Browser::BOTTOM);
    return plain.position();
}

// The widgets and flags these tests work on are globals shared by the whole suite, so a test sees
// what an earlier one left unless SetUp() resets it or the test cleans up after itself.
class ChatViewTest : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite. The nick list is handed
    // user_browser, so it is made after the window build.
    static void SetUpTestSuite()
    {
        main_window_build();
        nick_list = new NickList(user_browser);
    }

    void SetUp() override
    {
        // Back to an empty list, normal text size, no channel and all flags off. The channel list,
        // nick list and topic are not reset here, which is why ChannelPick takes its own channel
        // line out again.
        chat_browser->clear();
        chat_browser->textsize(FL_NORMAL_SIZE);
        line_channel[0] = current_channel[0] = '\0';
        mixed_view = font_large = font_medium = font_small = join_pending = 0;
    }

    // Each call is expected to return just what was written since the call before; the two rounds
    // in ChannelPick, which each expect a single NAMES and TOPIC pair, rely on that.
    std::string sent() { return wire.read_all(); }

    // Adds one line filed under channel (empty: none).
    static void add(const char *channel, const char *text)
    {
        // line_channel holds for one message only: add_chat_line() is expected to leave it empty.
        // It must therefore be set again before every line, or the next one is filed as a server
        // line.
        snprintf(line_channel, sizeof line_channel, "%s", channel);
        add_chat_line(text);
    }

    static std::string shown()
    {
        std::string result;
        for (int i = 1; i <= chat_browser->size(); i++)
            result += chat_browser->visible(i) ? '1' : '0';
        return result;
    }

    // GoogleTest builds a new fixture object for each test, so bytes sent in one test are not left
    // over for the next.
    WirePair wire;
};

}  // namespace

TEST_F(ChatViewTest, NewLineShownOrHiddenByTheCurrentChannel)
{
    // The five channels give the five digits of expected. "#ab" would show up if names were
    // compared by their beginning, "#A" if case were ignored. Mixed view changes the result only
    // while the server view is current.
    struct Case {
        const char *name;
        const char *current;
        int mixed;
        std::string expected;  // for lines of "#a", "#ab", "#A", no channel, "#b"
    } cases[] = {
        {"a channel current", "#a", 0, "10000"},
        {"a channel current, mixed view", "#a", 1, "10000"},
        {"server view", "#_ircserver_", 0, "00010"},
        {"server view, mixed", "#_ircserver_", 1, "11111"},
        {"no channel current", "", 1, "00010"},
    };
    for (const Case &c : cases) {
        // Each case needs its own lines, since visibility is decided as a line is added; old lines
        // would also lengthen the string of digits.
        chat_browser->clear();
        snprintf(current_channel, sizeof current_channel, "%s", c.current);
        mixed_view = c.mixed;
        for (const char *channel : {"#a", "#ab", "#A", "", "#b"}) {
            add(channel, "text\n");
            EXPECT_STREQ(line_channel, "") << c.name;
        }
        EXPECT_EQ(shown(), c.expected) << c.name;
    }
    EXPECT_STREQ(chat_browser->text(1), "text\n\t#a");
    EXPECT_STREQ(chat_browser->text(4), "text\n\t#_ircserver_");
}

TEST_F(ChatViewTest, ShownLineScrollsToTheBottomHiddenLineScrollsNothing)
{
    snprintf(current_channel, sizeof current_channel, "#a");
    // Odd i goes to "#a", so 100 of the 200 lines are shown, and the last one, i = 199, is among
    // them.
    for (int i = 0; i < 200; i++)
        add(i % 2 ? "#a" : "#b", "line");
    // If the shown lines fitted the box, both positions would be 0 and the comparison below would
    // hold even without any scrolling.
    ASSERT_GT(toolkit_bottom(), 0);
    EXPECT_EQ(chat_browser->position(), toolkit_bottom());

    chat_browser->position(0);  // the user scrolled back
    add("#b", "hidden");
    EXPECT_EQ(chat_browser->position(), 0);
    add("#a", "shown");
    EXPECT_EQ(chat_browser->position(), toolkit_bottom());
}

TEST_F(ChatViewTest, TextSizeFollowsTheFormatFlags)
{
    // The last two rows set two flags at once: medium wins over large (16) and small wins over
    // large (8).
    struct Case {
        int large, medium, small;
        int expected;
    } cases[] = {
        {0, 0, 0, FL_NORMAL_SIZE}, {1, 0, 0, 24}, {0, 1, 0, 16}, {0, 0, 1, 8}, {1, 1, 0, 16}, {1, 0, 1, 8},
    };
    for (const Case &c : cases) {
        // Starting each case from the normal size keeps the size left by the case before from
        // passing as the result. The flags take effect only when a line is added.
        chat_browser->textsize(FL_NORMAL_SIZE);
        font_large = c.large;
        font_medium = c.medium;
        font_small = c.small;
        add("", "x");
        EXPECT_EQ(chat_browser->textsize(), c.expected) << c.large << c.medium << c.small;
    }
}

TEST_F(ChatViewTest, ChatPrintfFormatsAndTheLineIsCut)
{
    snprintf(current_channel, sizeof current_channel, "#a");
    snprintf(line_channel, sizeof line_channel, "#a");
    // The second argument contains percent signs itself. They must come out unchanged, because
    // only the first string is a format.
    chat_printf("<%s> %s\n", "bob", "50% off %s");
    EXPECT_STREQ(chat_browser->text(1), "<bob> 50% off %s\n\t#a");
    std::string long_text(2000, 'x');
    chat_printf("%s", long_text.c_str());
    EXPECT_EQ(std::string(chat_browser->text(2)), std::string(249, 'x') + "\t#_ircserver_");
    EXPECT_STREQ(line_channel, "");
}

TEST_F(ChatViewTest, FilterByWholeChannelName)
{
    struct Line {
        const char *channel;
        const char *text;
    } lines[] = {
        {"#a", "first"}, {"#ab", "longer name"}, {"", "server text names #a."}, {"#b", "other talk of #a"},
        {"", "server only, #ab"}, {"#c", "talks of #_ircserver_"}, {"#a", "last"},
    };
    struct Case {
        const char *name;
        const char *channel;
        int mixed;
        std::string expected;
    } cases[] = {
        {"a channel: its lines and the server lines naming it", "#a", 0, "1010001"},
        {"a longer name", "#ab", 0, "0100100"},
        {"case-sensitive", "#A", 0, "0000000"},
        {"the server view", "#_ircserver_", 0, "0010100"},
        {"the server view, mixed", "#_ircserver_", 1, "1111111"},
        {"an empty name shows every line", "", 0, "1111111"},
        {"a name no line holds", "#zzz", 1, "0000000"},
    };
    for (const Line &l : lines)
        add(l.channel, l.text);
    for (const Case &c : cases) {
        // Set before the call, since the filter works from the flag as it stands then. The lines
        // are added only once; filtering changes which are visible, not which are kept.
        mixed_view = c.mixed;
        filter_chat_view(c.channel);
        EXPECT_EQ(shown(), c.expected) << c.name;
    }
    chat_browser->clear();
    filter_chat_view("#a");
    EXPECT_EQ(chat_browser->size(), 0);
}

TEST_F(ChatViewTest, FilterBringsTheLastLineIntoView)
{
    // No channel is current, so all 300 lines arrive hidden. The pick then shows 200 of them,
    // including the last, i = 299, as 299 % 3 is 2.
    for (int i = 0; i < 300; i++)
        add(i % 3 ? "#a" : "#b", "line");
    chat_browser->position(0);
    filter_chat_view("#a");
    main_window->show();
    // The window has to be mapped and laid out by the event loop before displayed() can answer.
    // The wait ends as soon as the last line is in view, after 40 turns of at most 0.05 seconds at
    // the latest.
    for (int i = 0; i < 40 && !chat_browser->displayed(chat_browser->size()); i++)
        Fl::wait(0.05);
    EXPECT_TRUE(chat_browser->displayed(chat_browser->size()));
    EXPECT_FALSE(chat_browser->displayed(2));
    main_window->hide();
}

TEST_F(ChatViewTest, ChannelPick)
{
    channel_browser->add("#chan");
    nick_list->add("alice");
    nick_list->refresh();
    add("#chan", "hello");
    add("", "server line");

    // Nothing selected: only the pending join is dropped.
    join_pending = 1;
    channel_browser->deselect();
    channel_select_cb(channel_browser, nullptr);
    EXPECT_EQ(join_pending, 0);
    EXPECT_STREQ(current_channel, "");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(nick_list->count(), 1);

    // A channel: NAMES then TOPIC, the user browser keeps its lines until the names arrive.
    topic_output->value("old topic");
    // The second round picks the channel that is already current: the same two requests must go
    // out again, so a repeated pick is not skipped.
    for (int round = 0; round < 2; round++) {
        join_pending = 1;
        channel_browser->select(2);
        channel_select_cb(channel_browser, nullptr);
        EXPECT_EQ(join_pending, 0);
        EXPECT_STREQ(current_channel, "#chan");
        EXPECT_EQ(sent(), "NAMES #chan\nTOPIC #chan\n") << "round " << round;
        EXPECT_EQ(nick_list->count(), 0);
        EXPECT_EQ(user_browser->size(), 1);
        EXPECT_STREQ(topic_output->value(), "old topic");
        EXPECT_EQ(shown(), "10");
    }

    // The server pseudo-channel: nothing sent, user browser emptied, its own topic text.
    channel_browser->select(1);
    channel_select_cb(channel_browser, nullptr);
    EXPECT_STREQ(current_channel, "#_ircserver_");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(user_browser->size(), 0);
    EXPECT_STREQ(topic_output->value(), "IRC server messages");
    EXPECT_EQ(shown(), "01");
    // The channel list outlives this test, so the added line is removed by hand.
    channel_browser->remove(2);
}

// A text longer than one chat line goes on in further lines, filed and shown with the first.
TEST_F(ChatViewTest, LongMessagesGoOnInFurtherLines)
{
    // In the cases below, literals such as "\x03" "4" are written in two parts because a hex
    // escape takes in every hex digit that follows it.
    const std::string E0 = "\x1b[0m", RED = "\x1b[91m", BLACK_BG = "\x1b[40m";
    std::string words;
    for (int i = 0; i < 60; i++)
        words += "word" + std::to_string(i % 10) + " ";  // 360 bytes, a blank every 6
    // A piece holds at most 249 bytes of the incoming text, a final LF not counted. In words the
    // last blank within that limit is byte 246 (41 words of 6), so the cut falls there. Colour
    // codes count as they arrive, not as the longer escapes they become: "@C4", the code byte and
    // "4" are 5 bytes, leaving room for 244 letters and 56 for the next piece. A piece starting
    // with '@' gets "@." in front, which ends the browser's format codes, so its text is drawn as
    // it is.
    struct Case {
        const char *name;
        std::string text;
        std::vector<std::string> expected;  // the lines' texts, without their channel column
    } cases[] = {
        {"fits one line", std::string(249, 'x') + "\n", {std::string(249, 'x') + "\n"}},
        {"cut behind the last blank", words,
         {words.substr(0, 246), words.substr(246)}},
        {"no blank in the last 40 bytes: at the byte limit", "a " + std::string(400, 'x'),
         {"a " + std::string(247, 'x'), std::string(153, 'x')}},
        {"the LF of the format stays with the last piece", std::string(300, 'x') + "\n",
         {std::string(249, 'x'), std::string(51, 'x') + "\n"}},
        {"never inside a UTF-8 character", std::string(1, 'x') + [] {
             std::string s;
             for (int i = 0; i < 150; i++)
                 s += "\xc3\xa9";
             return s;
         }(),
         {"x" + [] {
              // 1 + 124 * 2 = 249 bytes fill the first piece exactly; the other 26 of the 150
              // characters go into the second.
              std::string s;
              for (int i = 0; i < 124; i++)
                  s += "\xc3\xa9";
              return s;
          }(),
          [] {
              std::string s;
              for (int i = 0; i < 26; i++)
                  s += "\xc3\xa9";
              return s;
          }()}},
        {"the colour prefix and the colour in force go on", "@C4\x03" "4" + std::string(300, 'x'),
         {"@C4" + E0 + RED + BLACK_BG + std::string(244, 'x'), "@C4" + E0 + RED + BLACK_BG + std::string(56, 'x')}},
        {"a colour code is never split from its digits", std::string(247, 'x') + "\x03" "12ab",
         {std::string(247, 'x'), E0 + "\x1b[94m" + BLACK_BG + "ab"}},
        {"a reset code leaves SGR 0", "\x02" "b\x0f" + std::string(300, 'x'),
         {E0 + "\x1b[1m\x1b[97mb" + E0 + std::string(246, 'x'), E0 + std::string(54, 'x')}},
        {"text that begins with @ after the cut", std::string(249, 'x') + "@Cnot a code",
         {std::string(249, 'x'), "@.@Cnot a code"}},
    };
    snprintf(current_channel, sizeof current_channel, "#a");
    for (const Case &c : cases) {
        chat_browser->clear();
        // The same text goes to the current channel and to another one, so the list holds the
        // expected pieces twice, the first half shown and the second hidden. Filtering by "#b"
        // must swap the halves, with no piece parted from its message.
        add("#a", c.text.c_str());
        add("#b", c.text.c_str());
        std::vector<std::string> lines;
        for (int i = 1; i <= chat_browser->size(); i++) {
            std::string line = chat_browser->text(i);
            // The channel column starts at the last tab, so the search runs from the end.
            lines.push_back(line.substr(0, line.rfind('\t')));
        }
        std::vector<std::string> expected = c.expected;
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(lines, expected) << c.name;
        std::string shown_first = std::string(c.expected.size(), '1') + std::string(c.expected.size(), '0');
        EXPECT_EQ(shown(), shown_first) << c.name;
        filter_chat_view("#b");
        EXPECT_EQ(shown(), std::string(c.expected.size(), '0') + std::string(c.expected.size(), '1')) << c.name;
        filter_chat_view("#a");
    }
}

// Wide letters are cut by the width the view draws at its text size, not by bytes alone.
TEST_F(ChatViewTest, LongMessagesFitTheColumnAtTheTextSize)
{
    snprintf(current_channel, sizeof current_channel, "#a");
    for (int large : {0, 1}) {
        chat_browser->clear();
        font_large = large;
        // 240 bytes are below the byte limit, so having two or more lines can only come from the
        // drawn width.
        std::string text(240, 'W');
        add("#a", text.c_str());
        ASSERT_GE(chat_browser->size(), 2) << large;
        std::string joined;
        for (int i = 1; i <= chat_browser->size(); i++) {
            std::string piece = chat_browser->text(i);
            piece = piece.substr(0, piece.rfind('\t'));
            // Measured at the size the view has after the add: the size flag must be applied
            // before the text is cut, or the pieces of the large round would be too wide.
            EXPECT_LE(ansi_drawn_width(piece.c_str(), '@', chat_browser->textfont(), chat_browser->textsize()),
                      CHAT_PIECE_WIDTH);
            if (i < chat_browser->size()) {  // one more letter would not fit
                EXPECT_GT(ansi_drawn_width((piece + "W").c_str(), '@', chat_browser->textfont(),
                                           chat_browser->textsize()),
                          CHAT_PIECE_WIDTH);
            }
            joined += piece;
        }
        // No letter may be lost, doubled or added at the cuts.
        EXPECT_EQ(joined, text) << large;
    }
    font_large = 0;
}
