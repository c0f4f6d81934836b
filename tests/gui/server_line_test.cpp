// Server lines in: chat lines with their channels, user list, state and wire bytes out.
#include "chat_fixture.h"

#include <algorithm>
#include <ctime>

#include "client/private_prompt.h"
#include "client/server_line.h"

namespace {

// A plain pointer, so a row has to turn its text into a string with s() before it can add this;
// two character pointers cannot be added.
const char *const SERVER = "\t#_ircserver_";

// Before every row: "#c" current, bob and carl listed, topic "old", own nick tollix.
struct LineCase {
    const char *name;
    std::string line;
    // Empty means that nothing may be sent, which is checked for each row.
    std::string wire;
    std::vector<std::string> chat;
    // From here on the defaults repeat the state set up before the row. A row that leaves these
    // fields out therefore checks that the line did not touch them. The values go by position, so
    // a row that changes only the topic must still write out users and channel.
    const char *users = "bob carl";
    const char *channel = "#c";
    const char *topic = "old";
    const char *nick = "tollix";
};

std::string s(const char *text) { return text; }

// Has to stand above the table, which takes its c_str() while it is being built and keeps the
// pointer. As in any string filled this way, braces instead of parentheses would give the two
// characters "?z".
const std::string NICK_63(63, 'z');  // my_nick holds 63 characters

// Some rows pin down matching that is easy to change by accident. The own nick is compared with
// letter case, so TOLLIX counts as a channel, while a PART of #C does match #c in view. JOINED is
// handled as JOIN. A ctcp without its closing 0x01 still loses its last character, so VERSION is
// shown as VERSIO. Names are cut to 63 characters, which for a channel is "#" and 62 more, but the
// chat line of a nick change keeps all 100.
const LineCase LINE_CASES[] = {
    {"PING with two words answers the first", "PING :abc def", "PONG :abc\n", {}},
    {"PING token without colon", "PING abc", "PONG :abc\n", {}},
    {"PING alone", "PING", "PONG :\n", {}},
    {"PING token cut to 99", "PING :" + std::string(150, 'p'), "PONG :" + std::string(99, 'p') + "\n", {}},
    {"lower-case ping is shown whole", "ping :abc", "", {s("ping :abc\n") + SERVER}},
    {"no prefix, with a colon: shown whole", "NOTICE AUTH :*** Hello", "", {s("NOTICE AUTH :*** Hello\n") + SERVER}},
    {"no prefix, no colon: dropped", "GARBAGE here", "", {}},
    {"server prefix: shown from the command", ":irc.test NOTICE tollix :hi", "", {s("NOTICE tollix :hi\n") + SERVER}},
    {"nick without ! is not interpreted", ":bob PRIVMSG tollix :hi", "", {s("PRIVMSG tollix :hi\n") + SERVER}},
    {"colon alone", ":", "", {s("\n") + SERVER}},
    {"channel message", ":bob!u@h PRIVMSG #c :hello all", "", {"<bob> hello all\n\t#c"}},
    {"server text is never a format", ":bob!u@h PRIVMSG #c :%s %n %x", "", {"<bob> %s %n %x\n\t#c"}},
    {"own nick in other case counts as a channel", ":bob!u@h PRIVMSG TOLLIX :hi", "", {"<bob> hi\n\tTOLLIX"}},
    {"message without text", ":bob!u@h PRIVMSG #c", "", {"<bob> \n\t#c"}},
    {"long sender and target are cut", ":" + std::string(150, 'n') + "!u@h PRIVMSG #" + std::string(200, 'c') + " :x",
     "", {"<" + std::string(63, 'n') + "> x\n\t#" + std::string(62, 'c')}},
    {"ctcp VERSION", ":bob!u@h PRIVMSG tollix :\x01VERSION\x01", "NOTICE bob :\x01VERSION Tollix 1.0 DOS\x01\n",
     {"@C4[ctcp VERSION from bob] reply sent...\t#c"}},
    {"ctcp version in lower case", ":bob!u@h PRIVMSG tollix :\x01version\x01", "", {"[ctcp(bob)] version\n\t#c"}},
    {"ctcp VERSION with more text", ":bob!u@h PRIVMSG tollix :\x01VERSION x\x01", "", {"[ctcp(bob)] VERSION x\n\t#c"}},
    {"ctcp without its closing 0x01", ":bob!u@h PRIVMSG tollix :\x01VERSION", "", {"[ctcp(bob)] VERSIO\n\t#c"}},
    {"a single 0x01", ":bob!u@h PRIVMSG tollix :\x01", "", {"[ctcp(bob)] \n\t#c"}},
    {"ctcp ACTION to a channel", ":bob!u@h PRIVMSG #c :\x01" "ACTION waves\x01", "",
     {"@C4[ctcp ACTION from bob waves]\t#c"}},
    {"ctcp ACTION without text", ":bob!u@h PRIVMSG #c :\x01" "ACTION\x01", "",
     {"@C4[ctcp ACTION from bob ]\t#c"}},
    {"ctcp ACTION to the client, shown in front", ":bob!u@h PRIVMSG tollix :\x01" "ACTION waves\x01", "",
     {"@C4[ctcp ACTION from bob waves]\t#c"}},
    {"other ctcp to a channel", ":bob!u@h PRIVMSG #c :\x01PING 12\x01", "", {"[ctcp(bob)] PING 12\n\t#c"}},
    {"notice to the client, in front of the user", ":bob!u@h NOTICE tollix :psst", "", {"[notice(bob)] psst\n\t#c"}},
    {"notice to a channel", ":bob!u@h NOTICE #c :all", "", {s("[notice(bob)] all\n") + SERVER}},
    {"join of another user", ":alice!u@h JOIN #c", "", {s("@C88alice enters #c.\n") + SERVER}, "alice bob carl"},
    {"join with a colon", ":alice!u@h JOIN :#c", "", {s("@C88alice enters #c.\n") + SERVER}, "alice bob carl"},
    {"extended join: its parameters joined", ":alice!u@h JOIN #c acct :Alice A", "",
     {s("@C88alice enters #c acct Alice A.\n") + SERVER}, "alice bob carl"},
    {"a word beginning with JOIN", ":alice!u@h JOINED #c", "", {s("@C88alice enters #c.\n") + SERVER},
     "alice bob carl"},
    {"kick of another user keeps the reason's colon", ":op!u@h KICK #c bob :bye now", "",
     {s("@C2op has just kicked bob: :bye now\n") + SERVER}, "carl"},
    {"kick of the client from the channel in view", ":op!u@h KICK #c tollix :out", "",
     {s("@C2Just being kicked by op: :out\n") + SERVER}, "", "", ""},
    {"kick of the client from another channel", ":op!u@h KICK #other tollix :out", "",
     {s("@C2Just being kicked by op: :out\n") + SERVER}},
    {"kick in another channel", ":op!u@h KICK #other bob :x", "", {s("@C2op has just kicked bob: :x\n") + SERVER}},
    {"kick cut short", ":op!u@h KICK #c", "", {s("@C2op has just kicked : \n") + SERVER}},
    {"kick without a reason", ":op!u@h KICK #c bob", "", {s("@C2op has just kicked bob: \n") + SERVER}, "carl"},
    {"quit", ":bob!u@h QUIT :Quit: bye", "", {s("@C223bob quit Quit: bye\n") + SERVER}, "carl"},
    {"part of another user", ":bob!u@h PART #c", "", {s("@C111bob parts #c.\n") + SERVER}, "carl"},
    {"own part of the channel in view", ":tollix!u@h PART #C :bye", "", {s("@C111tollix parts #C bye.\n") + SERVER}, "",
     "", ""},
    {"own part of another channel", ":tollix!u@h PART #x :bye", "", {s("@C111tollix parts #x bye.\n") + SERVER}},
    {"part in another channel", ":bob!u@h PART #x", "", {s("@C111bob parts #x.\n") + SERVER}},
    {"join of another channel", ":alice!u@h JOIN #x", "", {s("@C88alice enters #x.\n") + SERVER}},
    {"own join of a channel not being joined", ":tollix!u@h JOIN #c", "", {}},
    {"nick change", ":bob!u@h NICK :robert", "", {s("@C128bob has changed nickname to robert\n") + SERVER}, "carl robert"},
    {"nick without colon", ":bob!u@h NICK robert", "",
     {s("@C128bob has changed nickname to robert\n") + SERVER}, "carl robert"},
    {"own nick change", ":tollix!u@h NICK :" + std::string(100, 'z'), "",
     {"@C128tollix has changed nickname to " + std::string(100, 'z') + "\n" + SERVER}, "bob carl", "#c", "old",
     NICK_63.c_str()},
    {"topic", ":bob!u@h TOPIC #c :new topic here", "",
     {s("@C223New topic by: bob") + SERVER, s("bob #c :new topic here\n") + SERVER}, "bob carl", "#c", "new topic here"},
    {"topic line without the codes, chat line in colour", ":bob!u@h TOPIC #c :a\x02" "b\x03" "4,1red", "",
     {s("@C223New topic by: bob") + SERVER, s("bob #c :a\x1b[0m\x1b[1m\x1b[97mb\x1b[0m\x1b[91m\x1b[40mred\n") + SERVER},
     "bob carl", "#c", "abred"},
    {"topic without colon", ":bob!u@h TOPIC #c", "", {s("@C223New topic by: bob") + SERVER, s("bob #c\n") + SERVER},
     "bob carl", "#c", ""},
    {"topic of another channel", ":bob!u@h TOPIC #x :elsewhere", "",
     {s("@C223New topic by: bob") + SERVER, s("bob #x :elsewhere\n") + SERVER}},
    {"mode in another channel", ":op!u@h MODE #x +o :bob", "", {s("@C4op with superpower bob.") + SERVER}},
    {"mode of the own nick", ":tollix MODE tollix :+i", "", {s("MODE tollix :+i\n") + SERVER}},
    {"unknown command", ":bob!u@h INVITE tollix :#c", "", {s("bob INVITE tollix :#c\n") + SERVER}},
    {"command names are case-sensitive", ":bob!u@h privmsg #c :x", "", {s("bob privmsg #c :x\n") + SERVER}},
};

class ServerLineTest : public ChatFixture {
protected:
    // Taken by value so that each call has its own writable copy: the handler gets a non-const
    // pointer, and the rows of the table are const.
    static void receive(std::string line) { handle_server_line(&line[0]); }

    void standard_state()
    {
        set_channel("#c");
        set_users({"bob", "carl"});
        topic_output->value("old");
    }
};

TEST_F(ServerLineTest, LineTable)
{
    for (const LineCase &c : LINE_CASES) {
        SCOPED_TRACE(c.name);
        fresh();
        // Comes after fresh(), so that each row starts from the same channel, users and topic
        // whatever the row before did to them.
        standard_state();
        receive(c.line);
        EXPECT_EQ(wire(), c.wire);
        EXPECT_EQ(chat(), c.chat);
        EXPECT_EQ(users(), c.users);
        EXPECT_STREQ(current_channel, c.channel);
        EXPECT_STREQ(topic_output->value(), c.topic);
        EXPECT_STREQ(my_nick, c.nick);
        // Whatever column a line was filed under, line_channel must be empty again afterwards,
        // also for lines that were dropped.
        EXPECT_STREQ(line_channel, "");
    }
}

// Only the first mode letter counts, with the parameter behind the mode word.
TEST_F(ServerLineTest, ModeChangesFlagsInOrder)
{
    standard_state();
    // The steps build on each other without a reset: "-o bob" needs the @ given by the first step.
    // In "+ov bob carl" only the o is carried out, for bob, and carl stays without a mark. A mode
    // such as +b changes no flag and writes no line.
    struct {
        const char *modes;
        std::vector<std::string> chat;
        const char *users;
    } steps[] = {
        {"+o bob", {s("@C4op with superpower bob.") + SERVER}, "@bob carl"},
        {"+v carl", {s("op gives voice to carl.") + SERVER}, "@bob +carl"},
        {"-o bob", {s("@C3op removes superpowers a bob.") + SERVER}, "bob +carl"},
        {"-v carl", {s("op silences carl.") + SERVER}, "bob carl"},
        {"+ov bob carl", {s("@C4op with superpower bob.") + SERVER}, "@bob carl"},
        {"+b *!*@h", {}, "@bob carl"},
        {"", {}, "@bob carl"},
        {"+", {}, "@bob carl"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.modes);
        // Remembers how many rows there are, so that only the lines of this step are compared.
        // Browser rows count from 1: with 2 rows before, the new ones start at row 3.
        int start = chat_browser->size();
        receive(std::string(":op!u@h MODE #c ") + step.modes);
        std::vector<std::string> lines;
        for (int i = start + 1; i <= chat_browser->size(); i++)
            lines.push_back(chat_browser->text(i));
        EXPECT_EQ(lines, step.chat);
        EXPECT_EQ(users(), step.users);
    }
    // The empty step above still sent a blank behind the channel; here the line ends right after
    // the channel name. Neither form may change a flag.
    receive(":op!u@h MODE #c");
    EXPECT_EQ(users(), "@bob carl");
    EXPECT_EQ(wire(), "");
}

TEST_F(ServerLineTest, NumericReplyReachesItsHandler)
{
    receive(":irc.test 001 tollix :Welcome home");
    // The five blanks show that the numeric code handled the line. As an ordinary line with a
    // server prefix it would have been shown from its command on, as "001 tollix :Welcome home".
    EXPECT_EQ(chat(), std::vector<std::string>{s("     Welcome home\n") + SERVER});
}

TEST_F(ServerLineTest, CtcpTimeAnswersWithTheLocalTime)
{
    auto now_text = [] {
        time_t seconds = time(nullptr);
        // asctime ends its 24 characters with a newline. Taking exactly 24 leaves it out, as the
        // reply carries the time without one.
        return std::string(asctime(localtime(&seconds)), 24);
    };
    // The clock may move on to the next second while the line is handled, so the time is taken
    // before and after, and the answer may match either.
    std::string before = now_text();
    receive(":bob!u@h PRIVMSG #c :\x01TIME\x01");
    std::string after = now_text();
    std::string sent = wire();
    EXPECT_TRUE(sent == "NOTICE bob :\x01TIME " + before + "\x01\n" || sent == "NOTICE bob :\x01TIME " + after + "\x01\n")
        << sent;
    EXPECT_EQ(chat(), std::vector<std::string>{"@C4[ctcp TIME from bob] reply sent...\t#c"});
}

TEST_F(ServerLineTest, TrafficLogComesFirstAndCoversDroppedLines)
{
    log_traffic = 1;
    testing::internal::CaptureStdout();
    receive("GARBAGE");
    receive("PING :x");
    fflush(stdout);
    std::string log = testing::internal::GetCapturedStdout();
    // The switch is global and would keep later tests logging, so it is turned off before anything
    // is checked.
    log_traffic = 0;
    // Each line is logged before it is handled, hence GARBAGE appears though it is dropped, and
    // the PING stands in front of its answer. The logged answer brings its own newline, which
    // leaves the empty line at the end.
    EXPECT_EQ(log, "SERVER> GARBAGE\nSERVER> PING :x\nTOLLIX> PONG :x\n\n");
    EXPECT_TRUE(chat().empty());
}

// The prompt, replaced: records what it was shown and can receive lines meanwhile, as
// the nested event loop of the real one does.
struct Prompt {
    int calls = 0;
    std::string text;
    // Null stands for a cancelled prompt and sends nothing. An empty string is an answer and sends
    // an empty message.
    const char *answer = nullptr;
    std::vector<std::string> arriving;
};
// Global because private_prompt is a plain function pointer: the replacement has no other way to
// reach the test's data.
Prompt prompt;

const char *fake_prompt(const char *text)
{
    prompt.calls++;
    prompt.text = text;
    std::vector<std::string> lines;
    // The lines are taken out before any of them is handled. A prompt opened by one of them, or by
    // a later message, would otherwise feed the same lines again.
    lines.swap(prompt.arriving);
    // This enters handle_server_line a second time while the outer call is still waiting for its
    // answer.
    for (std::string &line : lines)
        handle_server_line(&line[0]);
    return prompt.answer;
}

class PrivateMessageTest : public ServerLineTest {
protected:
    const char *(*saved)(const char *) = nullptr;

    void SetUp() override
    {
        ServerLineTest::SetUp();
        saved = private_prompt;
        private_prompt = fake_prompt;
        // A recent key press would make the prompt wait instead of opening within the call, and
        // the tests below expect the call count right after the message.
        note_key_pressed(-1e9);  // nobody has typed
        // The record outlives a single test, so the calls, text, answer and arriving lines of the
        // one before must be cleared.
        prompt = Prompt();
        set_channel("#c");
    }

    void TearDown() override
    {
        // The pointer is global, so the real prompt has to be put back for the tests that follow.
        private_prompt = saved;
        ServerLineTest::TearDown();
    }
};

TEST_F(PrivateMessageTest, AnswerIsSentToTheSender)
{
    const std::string LONG_ANSWER(600, 'i');  // narrow letters: the echo's lines end by bytes
    // The 600 letters go out as 388 + 212. The echo of the first part is broken once more: its
    // heading has 17 characters, so 232 letters fit behind it in a line of 249, and the remaining
    // 156 follow without a heading. The second part gets a heading of its own. The "%s" and "%n"
    // check that neither answer nor message is used as a format.
    struct {
        const char *name;
        const char *answer;
        std::string wire;
        std::vector<std::string> chat;
    } cases[] = {
        {"answer", "sure %s", "PRIVMSG bob :sure %s\n",
         {"@C60[msg(bob)] hi %n\n\t#c", "[PRIVMSG to bob] sure %s\t#c"}},
        {"cancelled", nullptr, "", {"@C60[msg(bob)] hi %n\n\t#c"}},
        {"empty answer", "", "PRIVMSG bob :\n", {"@C60[msg(bob)] hi %n\n\t#c", "[PRIVMSG to bob] \t#c"}},
        // 388 bytes fit a line relayed to bob with the sender's prefix.
        {"long answer whole, in two lines", LONG_ANSWER.c_str(),
         "PRIVMSG bob :" + std::string(388, 'i') + "\nPRIVMSG bob :" + std::string(212, 'i') + "\n",
         {"@C60[msg(bob)] hi %n\n\t#c", "[PRIVMSG to bob] " + std::string(232, 'i') + "\t#c",
          std::string(156, 'i') + "\t#c", "[PRIVMSG to bob] " + std::string(212, 'i') + "\t#c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        prompt.answer = c.answer;
        receive(":bob!u@h PRIVMSG tollix :hi %n");
        // The count is per row and not a running total, so it has to start from 0 again for each
        // of them.
        EXPECT_EQ(prompt.calls, 1);
        EXPECT_EQ(prompt.text, "Private message to you from:bob\n\nhi %n\nEnter answer or cancel.");
        EXPECT_EQ(wire(), c.wire);
        EXPECT_EQ(chat(), c.chat);
    }
}

TEST_F(PrivateMessageTest, LinesArrivingWhileThePromptIsOpenAreHandledButOpenNoPrompt)
{
    prompt.answer = "ok";
    prompt.arriving = {":carl!u@h PRIVMSG tollix :me too", ":dave!u@h PRIVMSG #c :chatting", "PING :x"};
    receive(":bob!u@h PRIVMSG tollix :first");
    EXPECT_EQ(prompt.calls, 1);
    // The PONG goes out first, since the PING is answered while the prompt is still open. The
    // answer to bob is sent only after the prompt returns.
    EXPECT_EQ(wire(), "PONG :x\nPRIVMSG bob :ok\n");
    std::vector<std::string> expected = {"@C60[msg(bob)] first\n\t#c", "@C60[msg(carl)] me too\n\t#c",
                                         "<dave> chatting\n\t#c", "[PRIVMSG to bob] ok\t#c"};
    EXPECT_EQ(chat(), expected);

    // Once the first prompt is closed, the next private message must open one again. Whatever held
    // back a prompt for "me too" may not stay set.
    receive(":carl!u@h PRIVMSG tollix :again");
    EXPECT_EQ(prompt.calls, 2);
    EXPECT_EQ(wire(), "PRIVMSG carl :ok\n");
}

// The box would draw the text behind a lone "@" as a symbol and hide it.
TEST_F(PrivateMessageTest, PromptShowsAtSignsAsTyped)
{
    receive(":bob!u@h PRIVMSG tollix :mail a@b.c or @@x");
    // Each "@" is doubled on its own, so one becomes two and the pair in "@@x" becomes four.
    EXPECT_EQ(prompt.text, "Private message to you from:bob\n\nmail a@@b.c or @@@@x\nEnter answer or cancel.");
    fresh();
    receive(":bob!u@h PRIVMSG tollix :" + std::string(450, '@'));  // a whole message, wrapped
    const std::string head = "Private message to you from:bob\n\n";
    // Stops the test here on a mismatch: with a text shorter than the heading, substr below would
    // throw.
    ASSERT_EQ(prompt.text.rfind(head, 0), 0u);
    std::string body = prompt.text.substr(head.size());
    // Where the wrapping breaks the row of signs depends on the font, so all line ends are removed
    // before comparing. That also takes out the one in front of "Enter answer", and 450 signs must
    // leave exactly 900.
    body.erase(std::remove(body.begin(), body.end(), '\n'), body.end());
    EXPECT_EQ(body, std::string(2 * 450, '@') + "Enter answer or cancel.");
}

TEST_F(PrivateMessageTest, CtcpToTheClientOpensNoPrompt)
{
    receive(":bob!u@h PRIVMSG tollix :\x01VERSION\x01");
    // The client answers this request by itself, so the user must not be asked, although the
    // message is addressed to the own nick.
    EXPECT_EQ(prompt.calls, 0);
}

}  // namespace
