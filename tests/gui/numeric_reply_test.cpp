// Numeric replies from a server: the chat lines, their channels, the state and the wire.
#include "chat_fixture.h"

#include "client/command.h"
#include "client/server_line.h"

namespace {

// Each row fixes the exact text of the chat lines. The part behind the tab is the channel a line
// is filed under, and a "\n" in front of that tab is part of the expected text, so a row shows
// both where a reply goes and how its line ends.
struct NumericCase {
    const char *name;
    // An empty string means no channel is in view. A reply that would go in front of the user is
    // then filed under #_ircserver_, as the whois row with no channel shows.
    const char *channel;  // current channel before the reply
    std::string reply;    // behind ":irc.test "
    // An empty list means the reply is swallowed: the 333 row expects no line at all.
    std::vector<std::string> chat;
};

// The parentheses matter: with braces the string would be made of the two characters 36 and '-',
// giving "$-" instead of 36 dashes.
const std::string DASHES_36(36, '-');
const std::string SILENT = "@C187   The person was silent for ";

// The table is built at start-up from DASHES_36 and SILENT, so both have to be defined above it.
// Idle times drop the leading units that are zero but keep the lower ones: 90061 = 86400 + 3600 +
// 60 + 1 gives one of each unit, while 3600 still shows 0 minutes. A number too long is held at
// 2147483647, which is 24855 days, 3 hours, 14 minutes and 7 seconds. The rows 399, 599 and 600
// mark where replies stop being shown in front of the user.
const NumericCase NUMERIC_CASES[] = {
    {"welcome", "", "001 tollix :Welcome to the net", {"     Welcome to the net\n\t#_ircserver_"}},
    {"welcome without colon", "", "001 tollix", {"     \n\t#_ircserver_"}},
    {"leading zeros of the code", "", "0002 tollix :Your host", {"     Your host\n\t#_ircserver_"}},
    {"created", "#c", "003 tollix :made today", {"     made today\n\t#_ircserver_"}},
    {"my info: all behind the nick", "", "004 tollix irc.test ngircd-26 abc def",
     {"     irc.test ngircd-26 abc def\n\t#_ircserver_"}},
    {"user count", "", "251 tollix :There are 2 users", {"@C140     There are 2 users\n\t#_ircserver_"}},
    {"operator count", "", "252 tollix 5 :operators online", {"@C140     5 operators online\n\t#_ircserver_"}},
    {"count too long for an int is clamped", "", "254 tollix 99999999999999999999 :channels",
     {"@C140     2147483647 channels\n\t#_ircserver_"}},
    {"count missing", "", "253 tollix", {"@C140     0 \n\t#_ircserver_"}},
    {"local users", "", "255 tollix :I have 2 clients", {"@C140     I have 2 clients\n\t#_ircserver_"}},
    {"away", "#c", "301 tollix bob :gone fishing", {"@C150tollix bob :gone fishing\n\t#_ircserver_"}},
    {"whois user with a two-word real name", "#c", "311 tollix bob bobuser host.example * :Bob Smith",
     {"@C190" + DASHES_36 + "\t#c", "@C187   bob (bobuser@host.example) Real name:  Bob Smith\t#c"}},
    {"whois with no channel current", "", "311 tollix bob u h * :Bob",
     {"@C190" + DASHES_36 + "\t#_ircserver_", "@C187   bob (u@h) Real name:  Bob\t#_ircserver_"}},
    {"whois user cut short", "#c", "311 tollix bob",
     {"@C190" + DASHES_36 + "\t#c", "@C187   bob (@) Real name:  \t#c"}},
    {"whois server", "#c", "312 tollix bob irc.test :Test server", {"@C187   Server: irc.test, Test server\t#c"}},
    {"whois operator", "#c", "313 tollix bob :is an IRC operator", {"@C187   is an IRC operator\n\t#c"}},
    {"idle 0", "#c", "317 tollix bob 0 1700000000 :seconds idle", {SILENT + "0 seconds.\t#c"}},
    {"idle 59", "#c", "317 tollix bob 59", {SILENT + "59 seconds.\t#c"}},
    {"idle 60", "#c", "317 tollix bob 60", {SILENT + "1 minutes, 0 seconds.\t#c"}},
    {"idle 3600", "#c", "317 tollix bob 3600", {SILENT + "1 hours, 0 minutes, 0 seconds.\t#c"}},
    {"idle 90061", "#c", "317 tollix bob 90061", {SILENT + "1 days, 1 hours, 1 minutes, 1 seconds.\t#c"}},
    {"idle too long for an int", "#c", "317 tollix bob 123456789012345",
     {SILENT + "24855 days, 3 hours, 14 minutes, 7 seconds.\t#c"}},
    {"end of whois", "#c", "318 tollix bob :End", {"@C190End of WHOIS" + std::string(25, '-') + "\n\t#c"}},
    {"whois channels", "#c", "319 tollix bob :@#c #d", {"@C187   Connected to: @#c #d\n\t#c"}},
    {"topic time is consumed", "#c", "333 tollix #c bob 1700000000", {}},
    {"motd start", "", "375 tollix :- irc.test Message of the day", {"@C090MOTD -> - irc.test Message of the day\n\t#_ircserver_"}},
    {"motd", "", "372 tollix :- hello", {"@C090        - hello\n\t#_ircserver_"}},
    {"motd end", "", "376 tollix :End of MOTD", {"@C090MOTD End.\n\t#_ircserver_"}},
    {"no such nick, in front of the user", "#c", "401 tollix bob :No such nick",
     {"The nickname does not exist so you do not exist.\t#c"}},
    {"an error in the server view", SERVER_CHANNEL, "404 tollix #m :Cannot send to channel",
     {"tollix #m :Cannot send to channel\n\t#_ircserver_"}},
    {"any other error: all behind its code, in front", "#c", "403 tollix #nope :No such channel",
     {"tollix #nope :No such channel\n\t#c"}},
    {"the last error code", "#c", "599 tollix :odd", {"tollix :odd\n\t#c"}},
    {"not an error: the server view", "#c", "600 tollix :odd", {"tollix :odd\n\t#_ircserver_"}},
    {"below the errors: the server view", "#c", "399 tollix :odd", {"tollix :odd\n\t#_ircserver_"}},
    {"code alone", "", "999", {"\n\t#_ircserver_"}},
};

class NumericTest : public ChatFixture {
protected:
    static void reply(const std::string &text)
    {
        // The handler takes a pointer to writable characters, so the line is built in a local
        // string instead of being passed as a literal. The prefix holds no "!", which makes it a
        // server and not a user.
        std::string line = ":irc.test " + text;
        handle_server_line(&line[0]);
    }
};

TEST_F(NumericTest, ChatLineTable)
{
    for (const NumericCase &c : NUMERIC_CASES) {
        SCOPED_TRACE(c.name);
        // The chat is compared as a whole, so lines left by the row before would make this one
        // fail.
        fresh();
        set_channel(c.channel);
        reply(c.reply);
        EXPECT_EQ(chat(), c.chat);
        // None of these replies may make the client send anything. The 433, which can, has its own
        // test with steps in order.
        EXPECT_EQ(wire(), "");
        // Filing a line under the server view must not move the user there: the channel in view
        // stays as it was, whichever column the line got.
        EXPECT_STREQ(current_channel, c.channel);
        EXPECT_STREQ(line_channel, "");
    }
}

// The topic line follows the channel in view, named in any letter case.
TEST_F(NumericTest, TopicRepliesSetTheTopicLineOfTheChannelInView)
{
    set_channel("#c");
    // The literal is split because a hex escape takes every hex digit behind it: "\x02bold" would
    // begin with the single character 0x2b, and "\x034" would be the character "4". The 4 in front
    // of "red" is the colour number and vanishes with its code.
    reply("332 tollix #C :hello \x02" "bold\x02 \x03" "4red world");
    EXPECT_STREQ(topic_output->value(), "hello bold red world");
    // Both kinds of reply are tried for a channel out of view, one that would replace the topic
    // and one that would clear it.
    reply("332 tollix #other :elsewhere");
    reply("331 tollix #other :No topic is set");
    EXPECT_STREQ(topic_output->value(), "hello bold red world");
    // The clearing reply comes last, while there is still a text in the topic line for it to
    // remove.
    reply("331 tollix #c :No topic is set");
    EXPECT_STREQ(topic_output->value(), "");
    EXPECT_TRUE(chat().empty());
}

// Only the names of the channel in view are listed; a names reply never changes the channel
// in view, except that the server's spelling replaces the typed one of a join under way.
TEST_F(NumericTest, NamesReplyListsTheChannelInView)
{
    struct {
        const char *name;
        const char *channel;
        // Set by hand to 1 to stand for a join under way, so that no /join has to be handled
        // first.
        int join_pending;
        const char *reply;
        // Differs from the channel before in one row, where a join is pending and the reply names
        // the same channel in other letters: "#Chan" becomes "#chan".
        const char *channel_after;
        const char *users;
    } cases[] = {
        {"marks and a plain name", "#c", 0, "353 tollix = #c :@alice +bob carl", "#c", "@alice +bob carl"},
        {"another channel's names", "#a", 0, "353 tollix = #other :x y", "#a", ""},
        {"another channel's names during a join", "#new", 1, "353 tollix = #other :x y", "#new", ""},
        {"the server's spelling of the joined channel", "#Chan", 1, "353 tollix = #chan :a", "#chan", "a"},
        {"the server view", SERVER_CHANNEL, 0, "353 tollix = #c :a", SERVER_CHANNEL, ""},
        {"no channel in view", "", 0, "353 tollix = #c :a", "", ""},
        {"empty list", "#c", 0, "353 tollix = #c :", "#c", ""},
        {"runs of blanks", "#d", 0, "353 tollix * #d :a   b ", "#d", "a b"},
        {"the older form without the channel type", "#d", 0, "353 tollix #d :a", "#d", "a"},
        {"cut short", "#c", 0, "353 tollix", "#c", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        set_channel(c.channel);
        join_pending = c.join_pending;
        reply(c.reply);
        EXPECT_STREQ(current_channel, c.channel_after);
        EXPECT_EQ(users(), c.users);
        // The widget and the list behind it must have the same length after each reply, also after
        // those that add nothing.
        EXPECT_EQ(user_browser->size(), nick_list->count());
        EXPECT_TRUE(chat().empty());
    }
}

TEST_F(NumericTest, NamesReplyAddsToTheListWithoutEmptyingIt)
{
    set_channel("#c");
    set_users({"zed"});
    reply("353 tollix = #c :@amy zed");
    // The names are added without a look for duplicates: the zed already listed and the zed of the
    // reply both stay, and @amy is sorted in front of them.
    EXPECT_EQ(users(), "@amy zed zed");
}

// The end of the names of the channel being joined lists it once, selected and in view.
TEST_F(NumericTest, EndOfNamesCompletesThePendingJoin)
{
    set_channel("#c");
    reply("366 tollix #c :End of NAMES list");
    // Without a pending join the end of a names list adds no row. The one row counted here is not
    // a joined channel, so the first join lands in row 2.
    EXPECT_EQ(channel_browser->size(), 1);

    join_pending = 1;
    reply("366 tollix #other :End of NAMES list");
    EXPECT_EQ(channel_browser->size(), 1);
    // The end of another channel's names must not use up the pending join, or the reply that
    // really completes it would be ignored.
    EXPECT_EQ(join_pending, 1);

    reply("366 tollix #C :End of NAMES list");
    EXPECT_EQ(channel_browser->size(), 2);
    // The reply said "#C", but the row carries the spelling of the channel in view. The two are
    // matched without regard to letter case.
    EXPECT_STREQ(channel_browser->text(2), "#c");
    EXPECT_EQ(channel_browser->value(), 2);
    EXPECT_EQ(join_pending, 0);

    // The join is complete by now, so the same reply once more adds nothing.
    reply("366 tollix #c :End of NAMES list");
    EXPECT_EQ(channel_browser->size(), 2);

    channel_browser->add("#d");
    // The selection is moved to another row first. Joining a channel that is already listed must
    // then find its row 2 and select it again instead of adding a fourth row.
    channel_browser->select(3);
    join_pending = 1;
    reply("366 tollix #c :End of NAMES list");
    EXPECT_EQ(channel_browser->size(), 3);
    EXPECT_EQ(channel_browser->value(), 2);
    EXPECT_TRUE(chat().empty());
}

// A refused join: the channel before it is in view again, and the refusal is shown there.
TEST_F(NumericTest, RefusedJoinBringsBackTheChannelBefore)
{
    for (const char *code : {"403", "405", "471", "473", "474", "475", "476", "477", "489"}) {
        for (const char *before : {"#a", ""}) {
            SCOPED_TRACE(std::string(code) + " with " + before);
            fresh();
            set_channel(before);
            set_users({"amy"});
            topic_output->value("topic of a");
            handle_command("/join #d secret");
            // The view switches as soon as the command is given, before the server has answered.
            // That is why a refusal has something to undo.
            EXPECT_STREQ(current_channel, "#d");
            wire();
            reply(std::string(code) + " tollix #d :Cannot join channel");
            EXPECT_EQ(join_pending, 0);
            EXPECT_STREQ(current_channel, before);
            // The user list and the topic have to come back together with the channel name, so all
            // three must survive the switch made by /join.
            EXPECT_EQ(users(), "amy");
            EXPECT_STREQ(topic_output->value(), "topic of a");
            // The refusal is filed under the channel brought back, not under the refused #d. With
            // no channel before, it goes to the server view.
            std::string column = before[0] ? before : SERVER_CHANNEL;
            EXPECT_EQ(chat(), std::vector<std::string>{"tollix #d :Cannot join channel\n\t" + column});
            EXPECT_EQ(channel_browser->size(), 1);
        }
    }
    fresh();
    set_channel("#a");
    handle_command("/join #d");
    // A refusal that names some other channel leaves the join pending and #d in view, though its
    // code is one of those above.
    reply("403 tollix #elsewhere :No such channel");
    EXPECT_EQ(join_pending, 1);
    EXPECT_STREQ(current_channel, "#d");
}

// While registering, each refused nick is offered again with "2"; the welcome names the
// nick the server took; afterwards a 433 answers the user's own /nick and sends nothing.
TEST_F(NumericTest, NickInUseRetriesOnlyWhileRegistering)
{
    const std::string in_use = "The nickname is already in use!\t#_ircserver_";
    // The steps share one state and their order counts. Refusing tollix offers tollix2, and
    // refusing tollix2 offers tollix22, so the "2" is added to the nick in the reply. The reply
    // without a nick falls back on my_nick and offers tollix2. The first 001 ends the retries.
    struct {
        const char *reply;
        const char *wire;
        // A nick that was only offered is not taken over: my_nick stays tollix until the 001 names
        // tollix22. A 001 without a nick leaves it alone.
        const char *nick_after;
    } steps[] = {
        {"433 * tollix :Nickname already in use", "NICK tollix2\n", "tollix"},
        {"433 * tollix2 :Nickname already in use", "NICK tollix22\n", "tollix"},
        {"433 *", "NICK tollix2\n", "tollix"},
        {"001 tollix22 :Welcome", "", "tollix22"},
        {"433 tollix22 bob :Nickname already in use", "", "tollix22"},
        {"001 :Welcome again", "", "tollix22"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.reply);
        reply(step.reply);
        EXPECT_EQ(wire(), step.wire);
        EXPECT_STREQ(my_nick, step.nick_after);
    }
    EXPECT_EQ(chat()[0], in_use);
    // Each step adds one chat line, so index 4 belongs to the fifth step. The user sees the same
    // notice whether or not a new nick is sent.
    EXPECT_EQ(chat()[4], in_use);

    // After the reset a 433 counts as part of registering again, and the retry starts from the
    // refused tollix22.
    numeric_registration_reset();
    reply("433 * tollix22 :Nickname already in use");
    EXPECT_EQ(wire(), "NICK tollix222\n");
}

}  // namespace
