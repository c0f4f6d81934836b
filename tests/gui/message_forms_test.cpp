// Every server's way of writing a line: with and without ":" before the last parameter, with
// a trailing blank and with doubled blanks, each line has the same effect.
#include "chat_fixture.h"

#include "client/server_line.h"

namespace {

// Sends each protocol message to the client in four spellings and demands the same chat lines,
// replies and client state from all of them. A table row holds the words of one message and the
// state expected after it; forms() builds the spellings, and the test resets the fixture before
// feeding each one to handle_server_line(), so rows and spellings do not depend on one another.
// This constant is the tail of chat lines that belong to the server view: a tab and the view's
// name.
const char *const SERVER = "\t#_ircserver_";

// Gives + a std::string to work on, as two character pointers such as a literal and SERVER cannot
// be added.
std::string s(const char *text) { return text; }

// Before every row: "#c" current, bob and carl listed, topic "old", own nick tollix, not
// yet registered. The row's line is built from its words in each form.
struct FormCase {
    const char *name;
    const char *prefix;
    const char *command;
    std::vector<std::string> middle;
    std::string last;  // one word, so that it can also be written without ":"
    std::vector<std::string> chat;
    // The defaults from here on describe a message without effect, so a row states only what
    // changes. Initialisation goes by position: deop has to repeat "tollix", "#c" and "old" to
    // reach the field for its earlier line.
    std::string wire = "";
    const char *users = "bob carl";
    const char *nick = "tollix";
    const char *channel = "#c";
    const char *topic = "old";
    std::vector<std::string> before = {};  // received first, in the colon form
    const char *channels = "#_ircserver_";
    // Set before the message arrives; its value afterwards is not compared.
    int join_pending = 0;
};

// Deop and devoice first grant what they take away, so that "bob carl" results from a removal.
// With +ov bob carl only the o takes effect: bob becomes "@bob" and carl gets no "+". A kick of
// the client itself empties users, channel and topic. The idle time of 75 is shown as 1 minutes,
// 15 seconds, since 75 = 60 + 15.
const FormCase FORM_CASES[] = {
    {"op", "op!u@h", "MODE", {"#c", "+o"}, "bob", {s("@C4op with superpower bob.") + SERVER}, "", "@bob carl"},
    {"deop", "op!u@h", "MODE", {"#c", "-o"}, "bob", {s("@C3op removes superpowers a bob.") + SERVER}, "", "bob carl",
     "tollix", "#c", "old", {":op!u@h MODE #c +o :bob"}},
    {"voice", "op!u@h", "MODE", {"#c", "+v"}, "carl", {s("op gives voice to carl.") + SERVER}, "", "bob +carl"},
    {"devoice", "op!u@h", "MODE", {"#c", "-v"}, "carl", {s("op silences carl.") + SERVER}, "", "bob carl", "tollix",
     "#c", "old", {":op!u@h MODE #c +v :carl"}},
    {"ban shows nothing", "op!u@h", "MODE", {"#c", "+b"}, "*!*@h", {}},
    {"two letters: the first with the first argument", "op!u@h", "MODE", {"#c", "+ov", "bob"}, "carl",
     {s("@C4op with superpower bob.") + SERVER}, "", "@bob carl"},
    {"nick of another user", "bob!u@h", "NICK", {}, "robert", {s("@C128bob has changed nickname to robert\n") + SERVER},
     "", "carl robert"},
    {"own nick", "tollix!u@h", "NICK", {}, "tolly", {s("@C128tollix has changed nickname to tolly\n") + SERVER}, "",
     "bob carl", "tolly"},
    {"join", "alice!u@h", "JOIN", {}, "#c", {s("@C88alice enters #c.\n") + SERVER}, "", "alice bob carl"},
    {"part", "bob!u@h", "PART", {"#c"}, "bye", {s("@C111bob parts #c bye.\n") + SERVER}, "", "carl"},
    {"quit", "bob!u@h", "QUIT", {}, "bye", {s("@C223bob quit bye\n") + SERVER}, "", "carl"},
    {"kick of another user", "op!u@h", "KICK", {"#c", "bob"}, "off", {s("@C2op has just kicked bob: :off\n") + SERVER},
     "", "carl"},
    {"kick of the client", "op!u@h", "KICK", {"#c", "tollix"}, "off",
     {s("@C2Just being kicked by op: :off\n") + SERVER}, "", "", "tollix", "", ""},
    {"topic", "bob!u@h", "TOPIC", {"#c"}, "fresh",
     {s("@C223New topic by: bob") + SERVER, s("bob #c :fresh\n") + SERVER}, "", "bob carl", "tollix", "#c", "fresh"},
    {"channel message", "bob!u@h", "PRIVMSG", {"#c"}, "hello", {"<bob> hello\n\t#c"}},
    {"ctcp request", "bob!u@h", "PRIVMSG", {"tollix"}, "\x01VERSION\x01",
     {"@C4[ctcp VERSION from bob] reply sent...\t#c"}, "NOTICE bob :\x01VERSION Tollix 1.0 DOS\x01\n"},
    {"notice", "bob!u@h", "NOTICE", {"tollix"}, "psst", {"[notice(bob)] psst\n\t#c"}},
    {"welcome names the own nick", "irc.test", "001", {"tollix2"}, "Welcome", {s("     Welcome\n") + SERVER}, "",
     "bob carl", "tollix2"},
    {"whois user", "irc.test", "311", {"tollix", "bob", "bu", "host", "*"}, "Bob",
     {"@C190------------------------------------\t#c", "@C187   bob (bu@host) Real name:  Bob\t#c"}},
    {"whois idle", "irc.test", "317", {"tollix", "bob", "75"}, "idle",
     {"@C187   The person was silent for 1 minutes, 15 seconds.\t#c"}},
    {"topic reply", "irc.test", "332", {"tollix", "#c"}, "Topic", {}, "", "bob carl", "tollix", "#c", "Topic"},
    {"names reply", "irc.test", "353", {"tollix", "=", "#c"}, "@ann", {}, "", "@ann bob carl"},
    {"end of names completes a join", "irc.test", "366", {"tollix", "#c"}, "End", {}, "", "bob carl", "tollix", "#c",
     "old", {}, "#_ircserver_ #c", 1},
    {"nick in use while registering", "irc.test", "433", {"*", "tollix"}, "in-use",
     {"The nickname is already in use!\t#c"}, "NICK tollix2\n"},
};

std::string join_words(const FormCase &c, const char *gap)
{
    std::string line = ":" + std::string(c.prefix) + gap + c.command;
    for (const std::string &word : c.middle)
        line += gap + word;
    return line;
}

struct Form {
    const char *name;
    std::string line;
};

std::vector<Form> forms(const FormCase &c)
{
    // The part row gives ":bob!u@h PART #c :bye", then the same ending in "bye" and in "bye ", and
    // last the colon form with each gap doubled. The trailing blank goes with a form without a
    // colon, because after a colon it would belong to the text.
    return {
        {"colon", join_words(c, " ") + " :" + c.last},
        {"no colon", join_words(c, " ") + " " + c.last},
        {"trailing blank", join_words(c, " ") + " " + c.last + " "},
        {"doubled blanks", join_words(c, "  ") + "  :" + c.last},
    };
}

class MessageFormsTest : public ChatFixture {
protected:
    // Taking the string by value gives the handler a writable buffer of its own, so the earlier
    // lines in FORM_CASES stay intact for the next spelling.
    static void receive(std::string line) { handle_server_line(&line[0]); }
};

TEST_F(MessageFormsTest, EveryFormHasTheSameEffect)
{
    for (const FormCase &c : FORM_CASES) {
        for (const Form &form : forms(c)) {
            SCOPED_TRACE(std::string(c.name) + ", " + form.name + ": " + form.line);
            fresh();
            set_channel("#c");
            set_users({"bob", "carl"});
            topic_output->value("old");
            join_pending = c.join_pending;
            for (const std::string &line : c.before)
                receive(line);
            // The result is dropped: the call takes away what the setup has sent, so that the
            // later wire() shows replies to the row's message alone.
            wire();
            chat_start = chat_browser->size();
            receive(form.line);
            EXPECT_EQ(chat(), c.chat);
            EXPECT_EQ(wire(), c.wire);
            EXPECT_EQ(users(), c.users);
            // Asking for a nick does not yet change it: after 433 the client sends "NICK tollix2"
            // while my_nick is still "tollix". In the 001 row the server's answer does switch it
            // to "tollix2".
            EXPECT_STREQ(my_nick, c.nick);
            EXPECT_STREQ(current_channel, c.channel);
            EXPECT_STREQ(topic_output->value(), c.topic);
            EXPECT_EQ(channel_list(), c.channels);
        }
    }
}

}  // namespace
