// Typed commands and lines: the protocol line sent, the echo shown, the state left behind.
#include "chat_fixture.h"

#include "client/command.h"

namespace {

// One row of the command table. The wire text is compared byte for byte, line feed included, and
// an empty chat list means that the command echoes nothing.
struct CommandCase {
    const char *name;
    const char *channel;  // current channel before the command
    std::string line;
    std::string wire;
    std::vector<std::string> chat;
    const char *channel_after;
};

// Longer than the 99 characters kept of a message target.
const std::string LONG_TARGET(150, 't');

// Words are matched by their beginning: "/partial" counts as "/part", the character in the blank's
// place is skipped, and "al" is left as the reason. "/msg" without a target falls through to the
// pass-through, which drops the slash and upper-cases the word. A join makes the whole argument
// the current channel, key included.
const CommandCase COMMAND_CASES[] = {
    {"msg to the current channel", "#c", "/msg #c hello there", "PRIVMSG #c :hello there\n",
     {"<tollix> hello there\t#c"}, "#c"},
    {"msg to a nick, echo filed under the channel", "#c", "/msg bob hi", "PRIVMSG bob :hi\n",
     {"[PRIVMSG to bob] hi\t#c"}, "#c"},
    {"msg to a channel differing in case", "#c", "/msg #C hi", "PRIVMSG #C :hi\n", {"[PRIVMSG to #C] hi\t#c"}, "#c"},
    {"msg without text", "#c", "/msg bob", "PRIVMSG bob :\n", {"[PRIVMSG to bob] \t#c"}, "#c"},
    {"msg in upper case", "#c", "/MSG bob hi", "PRIVMSG bob :hi\n", {"[PRIVMSG to bob] hi\t#c"}, "#c"},
    {"msg with no channel current", "", "/msg bob hi", "PRIVMSG bob :hi\n",
     {"[PRIVMSG to bob] hi\t#_ircserver_"}, ""},
    {"msg target cut to 99", "#c", "/msg " + LONG_TARGET + " x",
     "PRIVMSG " + LONG_TARGET.substr(0, 99) + " :x\n", {"[PRIVMSG to " + LONG_TARGET.substr(0, 99) + "] x\t#c"}, "#c"},
    {"msg word alone goes through", "#c", "/msg", "MSG\n", {}, "#c"},
    {"notice", "#c", "/notice bob hello you", "NOTICE bob :hello you\n", {}, "#c"},
    {"kick from the current channel", "#c", "/kick bob", "KICK #c bob\n", {}, "#c"},
    {"nick", "#c", "/nick newbie", "NICK newbie\n", {}, "#c"},
    {"ctcp", "#c", "/ctcp bob VERSION", "PRIVMSG bob :\x01VERSION\x01\n", {}, "#c"},
    {"quit adds no colon", "#c", "/quit bye", "QUIT bye\n", {}, "#c"},
    {"topic of the current channel", "#c", "/topic new topic", "TOPIC #c :new topic\n", {}, "#c"},
    {"whois keeps its blank", "#c", "/whois bob", "WHOIS  bob\n", {}, "#c"},
    {"join", "#c", "/join #new", "JOIN #new\n", {}, "#new"},
    {"join with a key", "", "/Join #new key", "JOIN #new key\n", {}, "#new key"},
    {"part alone", "#c", "/part", "PART #c\n", {}, ""},
    {"part with a reason", "#c", "/part see you", "PART #c :see you\n", {}, ""},
    {"a longer word beginning with part", "#c", "/partial", "PART #c :al\n", {}, ""},
    {"part with no channel", "", "/part", "PART \n", {}, ""},
    {"part in the server view does nothing", "#_ircserver_", "/part", "", {}, "#_ircserver_"},
    {"pass-through upper-cases the word", "#c", "/list", "LIST\n", {}, "#c"},
    {"pass-through keeps the rest", "#c", "/mode #c +o bob", "MODE #c +o bob\n", {}, "#c"},
    {"channel search", "#c", "/list >5", "LIST >5\n", {}, "#c"},
    {"blank behind the slash stays", "#c", "/ list x", " LIST x\n", {}, "#c"},
    {"only ASCII letters change", "#c", "/caf\xc3\xa9 x", "CAF\xc3\xa9 x\n", {}, "#c"},
};

class CommandTest : public ChatFixture {};

TEST_F(CommandTest, CommandTable)
{
    for (const CommandCase &c : COMMAND_CASES) {
        SCOPED_TRACE(c.name);
        // New sockets and a new chat_start, so that wire() and chat() report this row alone. It
        // has to come before set_channel(), because SetUp empties current_channel.
        fresh();
        set_channel(c.channel);
        handle_command(c.line.c_str());
        EXPECT_EQ(wire(), c.wire);
        EXPECT_EQ(chat(), c.chat);
        EXPECT_STREQ(current_channel, c.channel_after);
        EXPECT_STREQ(line_channel, "");
        // Holds for the "/nick" row too: sending the command does not change the local nick.
        EXPECT_STREQ(my_nick, "tollix");
    }
}

TEST_F(CommandTest, JoinMarksPendingAndFiltersButKeepsUsers)
{
    set_users({"bob"});
    set_channel("#old");
    // Applies to the first line only, since add_chat_line() empties it. The second line is filed
    // under the server and stays visible because its text mentions "#new".
    str_copy(line_channel, "#old", sizeof line_channel);
    add_chat_line("old line");
    add_chat_line("about #new");
    handle_command("/join #new");
    EXPECT_EQ(join_pending, 1);
    // Lines of earlier tests are still in the view, so positions are counted from chat_start.
    EXPECT_FALSE(chat_browser->visible(chat_start + 1));
    EXPECT_TRUE(chat_browser->visible(chat_start + 2));
    // users() reads the browser on screen, so this shows that a join leaves the displayed names
    // standing.
    EXPECT_EQ(users(), "bob");
}

TEST_F(CommandTest, PartRemovesTheSelectedChannelButNeverTheServerView)
{
    channel_browser->add("#a");
    channel_browser->add("#c");
    struct {
        const char *name;
        // A line number in the channel list: 1 is the server view, 2 is "#a", 3 is "#c", and 0
        // stands for no selection.
        int selected;
        int size_after;
    } cases[] = {{"channel selected", 3, 2}, {"nothing selected", 0, 3}, {"server view selected", 1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (channel_browser->size() < 3)
            channel_browser->add("#c");
        channel_browser->deselect();
        if (c.selected)
            channel_browser->select(c.selected);
        // "/part" empties current_channel, so it is set again for each row.
        set_channel("#c");
        handle_command("/part");
        EXPECT_EQ(channel_browser->size(), c.size_after);
        EXPECT_STREQ(channel_browser->text(1), SERVER_CHANNEL);
        // What is sent depends on the current channel, not on the selected line: all three rows
        // part from "#c".
        EXPECT_EQ(wire(), "PART #c\n");
    }
}

TEST_F(CommandTest, PartInServerViewKeepsTheChannelList)
{
    channel_browser->add("#c");
    // A real channel is selected while the server view is current. The current channel decides, so
    // the selected line survives.
    channel_browser->select(2);
    set_channel(SERVER_CHANNEL);
    handle_command("/part");
    EXPECT_EQ(channel_browser->size(), 2);
    EXPECT_EQ(wire(), "");
}

TEST_F(CommandTest, CallerTextIsNotChanged)
{
    // A writable array, so that upper-casing "mode" in place would show up here instead of in a
    // copy.
    char line[] = "/mode #c +o bob";
    handle_command(line);
    EXPECT_STREQ(line, "/mode #c +o bob");
}

// Like CommandCase, but the text enters through the input widget's callback, so plain lines
// without a slash are covered too.
struct TypedCase {
    const char *name;
    const char *channel;
    std::string typed;
    std::string wire;
    std::vector<std::string> chat;
};

const std::string LONG_TEXT(600, 'x');

// Plain text is handled as "/msg", the current channel and the text. With "#c key" current the
// target ends at the blank, so "key" slips into the message and the echo takes the form for a
// foreign target. In the long row "PRIVMSG #c :" has 12 characters, and 12 + 498 = 510; the echo's
// "<tollix> " has 9, and 9 + 240 = 249, the cut of the chat view.
const TypedCase TYPED_CASES[] = {
    {"text to the current channel", "#c", "hello world", "PRIVMSG #c :hello world\n", {"<tollix> hello world\t#c"}},
    {"no channel current", "", "hello", "", {"You are not logged into any channel.\t#_ircserver_"}},
    {"server view counts as no channel", "#_ircserver_", "hello", "",
     {"You are not logged into any channel.\t#_ircserver_"}},
    {"a command goes unchanged", "", "/nick bob", "NICK bob\n", {}},
    {"a channel with a key splits at its blank", "#c key", "hi", "PRIVMSG #c :key hi\n",
     {"[PRIVMSG to #c] key hi\t#c key"}},
    // "/msg #c " and 591 characters; the wire line holds 510 and its LF.
    {"600 characters reach the wire cut to one 512-byte line", "#c", LONG_TEXT,
     "PRIVMSG #c :" + std::string(498, 'x') + "\n", {"<tollix> " + std::string(240, 'x') + "\t#c"}},
};

TEST_F(CommandTest, TypedLineTable)
{
    for (const TypedCase &c : TYPED_CASES) {
        SCOPED_TRACE(c.name);
        fresh();
        set_channel(c.channel);
        command_input->value(c.typed.c_str());
        command_input->position(command_input->size(), 0);  // as Enter leaves it
        input_cb(command_input, nullptr);
        EXPECT_EQ(wire(), c.wire);
        EXPECT_EQ(chat(), c.chat);
        // The input is emptied in the refused cases as well, so that text has to be typed again.
        EXPECT_STREQ(command_input->value(), "");
    }
}

}  // namespace
