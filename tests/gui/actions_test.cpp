// The menu and button actions: the lines they send, Leave, the Format flags, Mixed view.
#include "client/actions.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <gtest/gtest.h>

#include <string>

#include "client/chat_view.h"
#include "client/chat_view_widget.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"
#include "tests/gui/ui_test_support.h"
#include "tests/support/wire_pair.h"

namespace {

// Calls the callbacks directly and compares the bytes they send, the shared buffers and the lists.
// The window and the nick list are built once for the suite, while each test has its own WirePair.
// Widgets and globals such as current_channel, channel_browser and mixed_view therefore carry over
// from test to test, so a test sets what it depends on and puts back what a later one counts on.
class ActionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        main_window_build();
        nick_list = new NickList(user_browser);
    }

    WirePair wire;
};

struct ActionCase {
    const char *name;
    Fl_Callback *action;
    const char *nick;     // "" : no line of the user list selected
    const char *channel;  // current_channel
    // The exact bytes, LF included, so an extra line sent by the action fails the comparison too.
    std::string wire;
};

TEST_F(ActionTest, EachActionSendsItsLine)
{
    // Without a nick the line still goes out with the gap left in it: "WHOIS alice \n" becomes
    // "WHOIS  \n" with two spaces. The \x01 escapes end where they should only because V and T are
    // not hex digits; a word starting with A to F would need the literal split.
    const ActionCase cases[] = {
        {"whois", whois_cb, "alice", "#chan", "WHOIS alice \n"},
        {"ctcp version", ctcp_version_cb, "alice", "#chan", "PRIVMSG alice :\x01VERSION\x01\n"},
        {"ctcp time", ctcp_time_cb, "alice", "#chan", "PRIVMSG alice :\x01TIME\x01\n"},
        {"kick", kick_cb, "alice", "#chan", "KICK #chan alice\n"},
        {"ban", ban_cb, "alice", "#chan", "MODE #chan +b alice\n"},
        {"unban", unban_cb, "alice", "#chan", "MODE #chan -b alice\n"},
        {"op", op_cb, "alice", "#chan", "MODE #chan +o alice\n"},
        {"deop", deop_cb, "alice", "#chan", "MODE #chan -o alice\n"},
        {"voice", voice_cb, "alice", "#chan", "MODE #chan +v alice\n"},
        {"devoice", devoice_cb, "alice", "#chan", "MODE #chan -v alice\n"},
        {"list all", list_all_cb, "", "", "LIST\n"},
        {"whois, no nick", whois_cb, "", "#chan", "WHOIS  \n"},
        {"kick, no nick", kick_cb, "", "#chan", "KICK #chan \n"},
        {"op, no nick", op_cb, "", "#chan", "MODE #chan +o \n"},
        {"ctcp version, no nick", ctcp_version_cb, "", "#chan", "PRIVMSG  :\x01VERSION\x01\n"},
    };
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(c.name);
        select_nick(c.nick);
        str_copy(current_channel, c.channel, sizeof current_channel);
        c.action(nullptr, nullptr);
        // read_all also empties the wire, so the next case starts with nothing waiting.
        EXPECT_EQ(wire.read_all(), c.wire);
        EXPECT_STREQ(current_channel, c.channel);
    }
}

// "#_ircserver_" is a valid channel name on real servers: the operator commands name no channel
// unless one is in view.
TEST_F(ActionTest, OperatorActionsNeedAChannelInView)
{
    // Just the actions whose line names a channel; whois, the CTCP requests and list all are left
    // out.
    Fl_Callback *actions[] = {kick_cb, ban_cb, unban_cb, op_cb, deop_cb, voice_cb, devoice_cb};
    for (const char *channel : {"", SERVER_CHANNEL}) {
        for (Fl_Callback *action : actions) {
            SCOPED_TRACE(channel);
            select_nick("alice");
            str_copy(current_channel, channel, sizeof current_channel);
            // The view grows by one line in each of the 14 rounds, so the new line is found from
            // the count before the call.
            int lines = chat_browser->size();
            action(nullptr, nullptr);
            EXPECT_EQ(wire.read_all(), "");
            // An ASSERT, because the next check reads the line whose existence this one proves.
            ASSERT_EQ(chat_browser->size(), lines + 1);
            EXPECT_STREQ(chat_browser->text(lines + 1), "You are not logged into any channel.\t#_ircserver_");
        }
    }
}

TEST_F(ActionTest, LeavePartsTheChannelButNeverTheServerChannel)
{
    channel_browser->add("#chan");
    channel_browser->value(2);
    str_copy(current_channel, SERVER_CHANNEL, sizeof current_channel);
    leave_cb(nullptr, nullptr);
    EXPECT_EQ(wire.read_all(), "");
    EXPECT_STREQ(current_channel, SERVER_CHANNEL);
    EXPECT_EQ(channel_browser->size(), 2);

    str_copy(current_channel, "#chan", sizeof current_channel);
    leave_cb(nullptr, nullptr);
    EXPECT_EQ(wire.read_all(), "PART #chan\n");
    EXPECT_STREQ(current_channel, "");
    // The list is back to its one starting line, so the sizes 2 and 1 hold again if the test is
    // repeated.
    EXPECT_EQ(channel_browser->size(), 1);
}

TEST_F(ActionTest, FormatLeavesOnlyTheLastChoiceSet)
{
    // Medium comes twice in a row to show that a repeated choice stays set instead of toggling
    // off; large comes back at the end after both others have been set.
    struct {
        Fl_Callback *action;
        int large, medium, small;
    } steps[] = {
        {font_large_cb, 1, 0, 0},
        {font_small_cb, 0, 0, 1},
        {font_medium_cb, 0, 1, 0},
        {font_medium_cb, 0, 1, 0},
        {font_large_cb, 1, 0, 0},
    };
    for (const auto &step : steps) {
        step.action(nullptr, nullptr);
        EXPECT_EQ(font_large, step.large);
        EXPECT_EQ(font_medium, step.medium);
        EXPECT_EQ(font_small, step.small);
    }
    EXPECT_EQ(wire.read_all(), "");
}

TEST_F(ActionTest, MixedViewTwiceTurnsFlagAndMarkOffAgain)
{
    const Fl_Menu_Item *item = menu_bar->find_item("File/Mixed view");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mixed_view, 0);
    EXPECT_FALSE(item->value());
    // For a toggle item, picked() flips the mark itself and then runs the callback, so flag and
    // mark agree only if the action does not flip the mark again.
    menu_bar->picked(item);
    EXPECT_EQ(mixed_view, 1);
    EXPECT_TRUE(item->value());
    menu_bar->picked(item);
    EXPECT_EQ(mixed_view, 0);
    EXPECT_FALSE(item->value());

    // Called without the menu, the action still keeps the mark equal to the flag.
    mixed_view_cb(nullptr, nullptr);
    // No menu code has touched the mark here, so it can follow the flag only through the action
    // itself.
    EXPECT_EQ(mixed_view, 1);
    EXPECT_TRUE(item->value());
    // Brings the flag back to 0, the value this test expects at its start.
    mixed_view_cb(nullptr, nullptr);
    EXPECT_EQ(wire.read_all(), "");
}

}  // namespace
