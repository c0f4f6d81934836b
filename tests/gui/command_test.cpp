// Typed commands and lines: the protocol line sent, the echo shown, the state left behind.
#include "chat_fixture.h"

#include "client/command.h"
#include "client/server_line.h"

namespace {

// One row of the command table: line is handed to handle_command while channel is current. wire is
// the exact text that must reach the server, empty when nothing may be sent. A chat entry is the
// shown text, a tab and the channel it is filed under, so "hi\t#c" is hi filed under #c. An empty
// list means that the command shows nothing.
struct CommandCase {
    const char *name;
    const char *channel;  // current channel before the command
    std::string line;
    std::string wire;
    std::vector<std::string> chat;
    const char *channel_after;
};

// Longer than the 99 characters that a /msg target keeps. It has to stand above COMMAND_CASES:
// both are initialised at run time in the order of their definitions, and the table calls substr
// on it.
const std::string LONG_TARGET(150, 't');

// Channel names are compared in two ways here. With #c current, /part #C counts as leaving the
// channel in view and empties current_channel, while /msg #C gets the "[PRIVMSG to #C]" echo
// instead of the <tollix> one. The server view #_ircserver_ counts as no channel for /kick and
// /topic. After /join #a,#b the first name becomes current.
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
    {"kick with no channel", "", "/kick bob", "", {"You are not logged into any channel.\t#_ircserver_"}, ""},
    {"kick in the server view", "#_ircserver_", "/kick bob", "",
     {"You are not logged into any channel.\t#_ircserver_"}, "#_ircserver_"},
    {"nick", "#c", "/nick newbie", "NICK newbie\n", {}, "#c"},
    {"ctcp", "#c", "/ctcp bob VERSION", "PRIVMSG bob :\x01VERSION\x01\n", {}, "#c"},
    {"quit message of several words", "#c", "/quit see you all later", "QUIT :see you all later\n", {}, "#c"},
    {"quit message with its colon", "#c", "/quit : bye", "QUIT : bye\n", {}, "#c"},
    {"topic of the current channel", "#c", "/topic new topic", "TOPIC #c :new topic\n", {}, "#c"},
    {"topic in the server view", "#_ircserver_", "/topic x", "",
     {"You are not logged into any channel.\t#_ircserver_"}, "#_ircserver_"},
    {"whois keeps its blank", "#c", "/whois bob", "WHOIS  bob\n", {}, "#c"},
    {"join", "#c", "/join #new", "JOIN #new\n", {}, "#new"},
    {"join with a key: the key is sent, not kept", "", "/Join #new key", "JOIN #new key\n", {}, "#new"},
    {"join of two channels", "", "/join #a,#b", "JOIN #a,#b\n", {}, "#a"},
    {"part alone", "#c", "/part", "PART #c\n", {}, ""},
    {"part with a reason", "#c", "/part see you", "PART #c :see you\n", {}, ""},
    {"a longer word beginning with part", "#c", "/partial", "PART #c :al\n", {}, ""},
    {"part with no channel", "", "/part", "PART \n", {}, ""},
    {"part of another channel", "#c", "/part #other", "PART #other\n", {}, "#c"},
    {"part of another channel with a reason", "#c", "/part #other see you", "PART #other :see you\n", {}, "#c"},
    {"part of the channel in view by name", "#c", "/part #C bye", "PART #C :bye\n", {}, ""},
    {"part of a channel named with &", "#c", "/part &local", "PART &local\n", {}, "#c"},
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
        // All rows run inside one test, so what a row leaves behind, such as the channel set by
        // /join, must not reach the next one.
        fresh();
        set_channel(c.channel);
        handle_command(c.line.c_str());
        EXPECT_EQ(wire(), c.wire);
        // The whole list is compared, so an extra chat line fails the row just as a missing one
        // does.
        EXPECT_EQ(chat(), c.chat);
        EXPECT_STREQ(current_channel, c.channel_after);
        EXPECT_STREQ(line_channel, "");
        // This holds for the /nick row too: the command only sends NICK newbie, and the local nick
        // stays as it was.
        EXPECT_STREQ(my_nick, "tollix");
    }
}

// /join acts before the server answers: it marks the join as pending and filters the chat view for
// the new channel.
TEST_F(CommandTest, JoinMarksPendingAndFiltersButKeepsUsers)
{
    set_users({"bob"});
    set_channel("#old");
    // Both chat lines are added while line_channel is #old. The second one stays visible after the
    // join because its text mentions #new.
    str_copy(line_channel, "#old", sizeof line_channel);
    add_chat_line("old line");
    add_chat_line("about #new");
    handle_command("/join #new");
    EXPECT_EQ(join_pending, 1);
    // chat_start is the offset of the lines added here: + 1 is "old line", + 2 is "about #new".
    EXPECT_FALSE(chat_browser->visible(chat_start + 1));
    EXPECT_TRUE(chat_browser->visible(chat_start + 2));
    // The join command by itself leaves the names of the user list in place.
    EXPECT_EQ(users(), "bob");
}

// The parted channel's line leaves the channel list, whichever line is selected; the server
// view's line never does.
TEST_F(CommandTest, PartRemovesTheLineOfThePartedChannel)
{
    struct {
        const char *name;
        const char *command;
        int selected;
        const char *channels_after;
    } cases[] = {
        {"the channel in view, another selected", "/part", 2, "#_ircserver_ #a"},
        {"the channel in view, nothing selected", "/part", 0, "#_ircserver_ #a"},
        {"another channel by name", "/part #a", 3, "#_ircserver_ #c"},
        {"a channel not listed", "/part #zz", 3, "#_ircserver_ #a #c"},
        {"the server view by name", "/part #_ircserver_", 1, "#_ircserver_ #a #c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        channel_browser->add("#a");
        channel_browser->add("#c");
        if (c.selected)
            channel_browser->select(c.selected);
        set_channel("#c");
        handle_command(c.command);
        EXPECT_EQ(channel_list(), c.channels_after);
    }
}

// The selected line is #c while the server view is current. A bare /part must not fall back on the
// selection: nothing is sent and both lines stay.
TEST_F(CommandTest, PartInServerViewKeepsTheChannelList)
{
    channel_browser->add("#c");
    channel_browser->select(2);
    set_channel(SERVER_CHANNEL);
    handle_command("/part");
    EXPECT_EQ(channel_browser->size(), 2);
    EXPECT_EQ(wire(), "");
}

TEST_F(CommandTest, CallerTextIsNotChanged)
{
    // A writable array, so that a change made in place would show in the comparison. /mode is a
    // case that tempts to it, as the word goes out in upper case as MODE.
    char line[] = "/mode #c +o bob";
    handle_command(line);
    EXPECT_STREQ(line, "/mode #c +o bob");
}

// One row for text entered through the input widget. Unlike the command table, its text need not
// begin with a slash, and plain text becomes a PRIVMSG to the current channel.
struct TypedCase {
    const char *name;
    const char *channel;
    std::string typed;
    std::string wire;
    std::vector<std::string> chat;
};

// Too long for one relayed line and, with the nick in front, for one chat line. It is defined
// above TYPED_CASES, which is built from it.
const std::string LONG_TEXT(600, 'x');

// In the last row the fixed parts take 8 + 100 + 13 + 2 = 123 bytes, and 512 - 123 = 389. The echo
// is split separately: "<tollix> " and 240 characters fill a chat line of 249, the other 149 go on
// without the nick, and the second message of 211 fits in one line.
const TypedCase TYPED_CASES[] = {
    {"text to the current channel", "#c", "hello world", "PRIVMSG #c :hello world\n", {"<tollix> hello world\t#c"}},
    {"no channel current", "", "hello", "", {"You are not logged into any channel.\t#_ircserver_"}},
    {"server view counts as no channel", "#_ircserver_", "hello", "",
     {"You are not logged into any channel.\t#_ircserver_"}},
    {"a command goes unchanged", "", "/nick bob", "NICK bob\n", {}},
    // The relayed line ":tollix!" user@host (100 bytes while unknown) " PRIVMSG #c :" text CR LF
    // holds 512 bytes: 389 of text.
    {"600 characters reach the peer in two lines", "#c", LONG_TEXT,
     "PRIVMSG #c :" + std::string(389, 'x') + "\nPRIVMSG #c :" + std::string(211, 'x') + "\n",
     {"<tollix> " + std::string(240, 'x') + "\t#c", std::string(149, 'x') + "\t#c",
      "<tollix> " + std::string(211, 'x') + "\t#c"}},
};

// A long message goes out in pieces that the server relays whole: each relayed line within 512
// bytes, the pieces joined giving the text back.
TEST_F(CommandTest, LongMessagesGoOutInPiecesThatJoinToTheText)
{
    // 240 words of five bytes, 1,200 in all, with a blank at the very end that must survive the
    // cutting.
    std::string words;
    for (int i = 0; i < 240; i++)
        words += "word ";
    // 300 characters of two bytes each, so a cut at an odd byte count would split one.
    std::string accents;
    for (int i = 0; i < 300; i++)
        accents += "\xc3\xa9";
    const std::string xs(600, 'x');
    const std::string ctcp = "\x01" + xs + "\x01";
    const std::string tail(20, 't');
    struct {
        const char *name;
        const char *welcome;  // the 001 line, or null
        std::string line;
        const char *command;
        const char *target;
        std::string text;
        // Sizes in bytes of the text in each sent line, without the command and target. For the
        // typed words: 389 ends with word 78, two pieces of 77 words with their leading blanks
        // take 385 each, and 41 is eight words and the last blank.
        std::vector<size_t> pieces;
        size_t echo_lines;  // an echo longer than a chat line goes on in a further one
    } cases[] = {
        // 389 bytes of room: the piece ends with the 78th word, and the blank behind it begins
        // the next one (ngircd drops the blanks at the end of a message).
        {"typed words cut in front of a blank", nullptr, words, "PRIVMSG", "#c", words, {389, 385, 385, 41}, 7},
        // 388 bytes of room for "bob": both blanks begin the second piece.
        {"a run of blanks begins the next piece", nullptr, "/msg bob " + std::string(386, 'x') + "  " + tail,
         "PRIVMSG", "bob", std::string(386, 'x') + "  " + tail, {386, 22}, 3},
        {"no blank: cut at the room", nullptr, "/msg bob " + xs, "PRIVMSG", "bob", xs, {388, 212}, 3},
        {"user@host from the welcome", ":srv 001 tollix :Welcome to the net tollix!~t@host.example",
         "/msg bob " + xs, "PRIVMSG", "bob", xs, {473, 127}, 3},
        {"welcome without user@host", ":srv 001 tollix :Welcome tollix", "/msg bob " + xs, "PRIVMSG", "bob",
         xs, {388, 212}, 3},
        // 387 bytes of room fall inside a two-byte character.
        {"cut between UTF-8 characters", nullptr, "/msg bobb " + accents, "PRIVMSG", "bobb", accents,
         {386, 214}, 3},
        {"notice in pieces, no echo", nullptr, "/notice bob " + xs, "NOTICE", "bob", xs, {389, 211}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        set_channel("#c");
        if (c.welcome) {
            // handle_server_line takes a writable buffer, so the constant text is copied first.
            std::string welcome = c.welcome;
            handle_server_line(&welcome[0]);
        }
        // Reads away whatever is on the wire so far, so that sent holds the pieces alone. The chat
        // lines are counted here for the same reason: the welcome may have added some.
        wire();
        size_t chat_before = chat().size();
        submit_typed_line(c.line.c_str());
        std::string sent = wire();
        std::string prefix = std::string(c.command) + " " + c.target + " :";
        std::string joined;
        std::vector<size_t> pieces;
        // Takes one line per round. start moves past each newline, so the loop ends only if the
        // last byte sent is a newline; a line without one stops the test at the assertion.
        for (size_t start = 0; start < sent.size();) {
            size_t end = sent.find('\n', start);
            ASSERT_NE(end, std::string::npos);
            std::string one = sent.substr(start, end - start);
            // rfind with position 0 tests whether the line begins with the prefix: each piece must
            // be a complete command of its own.
            ASSERT_EQ(one.rfind(prefix, 0), 0u) << one;
            pieces.push_back(one.size() - prefix.size());
            joined += one.substr(prefix.size());
            start = end + 1;
        }
        EXPECT_EQ(pieces, c.pieces);
        // No byte may be lost, added or doubled at a cut, blanks included.
        EXPECT_EQ(joined, c.text);
        EXPECT_EQ(chat().size() - chat_before, c.echo_lines);
    }
}

// A CTCP request is marked by \x01 at both ends, and a cut would leave each half with only one of
// them. This one has 402 bytes, more than the 388 at which plain text to bob is cut, and still
// goes out as one line.
TEST_F(CommandTest, CtcpRequestIsNeverSplit)
{
    const std::string request = "\x01" + std::string(400, 'x') + "\x01";
    handle_command(("/msg bob " + request).c_str());
    EXPECT_EQ(wire(), "PRIVMSG bob :" + request + "\n");
}

// The command line holds 4,095 bytes; a longer paste is cut between two characters and noted.
TEST_F(CommandTest, OverlongLineIsCutWithANote)
{
    set_channel("#c");
    // 9 + 4,084 + 4 bytes. The limit of 4,095 falls right behind the first two-byte character, so
    // that one is kept whole and the second is dropped.
    std::string typed = "/msg bob " + std::string(4084, 'x') + "\xc3\xa9\xc3\xa9";  // 4,097 bytes
    submit_typed_line(typed.c_str());
    std::string sent = wire();
    std::string text;
    for (size_t start = 0; start < sent.size();) {
        size_t end = sent.find('\n', start);
        text += sent.substr(start + strlen("PRIVMSG bob :"), end - start - strlen("PRIVMSG bob :"));
        start = end + 1;
    }
    EXPECT_EQ(text, std::string(4084, 'x') + "\xc3\xa9");
    // The note comes first in the chat, ahead of the echo of the shortened message.
    EXPECT_EQ(chat().front(), "The line was too long: only its first 4095 bytes are used.\t#c");
}

TEST_F(CommandTest, TypedLineTable)
{
    for (const TypedCase &c : TYPED_CASES) {
        SCOPED_TRACE(c.name);
        fresh();
        set_channel(c.channel);
        command_input->value(c.typed.c_str());
        // Cursor at the end and mark at 0, which means that the whole text is selected.
        command_input->position(command_input->size(), 0);  // as Enter leaves it
        input_cb(command_input, nullptr);
        EXPECT_EQ(wire(), c.wire);
        EXPECT_EQ(chat(), c.chat);
        // The input is emptied in every row, also when the text was refused because no channel is
        // current.
        EXPECT_STREQ(command_input->value(), "");
    }
}

}  // namespace
