// Whole exchanges of typed commands and server lines: which channel is in view, its users,
// its topic and the channel list after each, and what was sent.
#include "chat_fixture.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "client/command.h"
#include "client/server_line.h"

namespace {

// A step is a typed line, or a server line when it begins with ":".
struct Exchange {
    const char *name;
    std::vector<std::string> steps;
    // All that was sent during the steps, in order, each message ending in a newline.
    std::string wire;
    const char *channel;
    // In the form ChatFixture::users() gives: "@" before an operator, "+" before a voiced user,
    // blanks between names.
    const char *users;
    const char *topic;
    // Begins with the server's own entry, which the fixture puts back for every row.
    const char *channels;
    // No row sets it, so each exchange must end with no join outstanding. A refusal (475)
    // therefore has to end the wait just as the end of the names (366) does.
    int join_pending = 0;
};

// Channel names match without regard to case: after "/join #TEST" the view is called "#TEST" while
// the list keeps its single "#test". Replies about a channel that is not in view must leave the
// users and topic alone, as with "#other" and "#elsewhere".
const Exchange EXCHANGES[] = {
    {"joining a second channel lists only its users",
     {"/join #alpha", ":tollix!u@h JOIN #alpha", ":irc.test 353 tollix = #alpha :frank tom",
      ":irc.test 366 tollix #alpha :End", "/join #beta", ":tollix!u@h JOIN :#beta",
      ":irc.test 353 tollix = #beta :frank tom", ":irc.test 366 tollix #beta :End"},
     "JOIN #alpha\nJOIN #beta\n", "#beta", "frank tom", "", "#_ircserver_ #alpha #beta"},
    {"the topic of the channel being joined replaces the old one",
     {"/join #a", ":tollix!u@h JOIN #a", ":irc.test 332 tollix #a :old", ":irc.test 366 tollix #a :End",
      "/join #b", ":tollix!u@h JOIN #b", ":irc.test 332 tollix #b :new", ":irc.test 366 tollix #b :End"},
     "JOIN #a\nJOIN #b\n", "#b", "", "new", "#_ircserver_ #a #b"},
    {"names of another channel while in one",
     {"/join #a", ":tollix!u@h JOIN #a", ":irc.test 353 tollix = #a :amy", ":irc.test 366 tollix #a :End",
      ":irc.test 353 tollix = #other :zed", ":irc.test 366 tollix #other :End", "hello"},
     "JOIN #a\nPRIVMSG #a :hello\n", "#a", "amy", "", "#_ircserver_ #a"},
    {"a keyed join that is refused keeps the key off the channel",
     {"/join #a", ":tollix!u@h JOIN #a", ":irc.test 366 tollix #a :End", "/join #d secret",
      ":irc.test 475 tollix #d :Cannot join channel (+k)", "hello all", "/part"},
     "JOIN #a\nJOIN #d secret\nPRIVMSG #a :hello all\nPART #a\n", "", "", "", "#_ircserver_"},
    {"re-joining a listed channel lists it once",
     {"/join #test", ":irc.test 366 tollix #test :End", "/join #TEST", ":irc.test 366 tollix #test :End"},
     "JOIN #test\nJOIN #TEST\n", "#TEST", "", "", "#_ircserver_ #test"},
    {"kicked from another channel: the channel in view stays",
     {"/join #test", ":irc.test 366 tollix #test :End", "/join #third", ":irc.test 353 tollix = #third :ann",
      ":irc.test 332 tollix #third :talk", ":irc.test 366 tollix #third :End", ":op!u@h KICK #test tollix :out",
      "still here"},
     "JOIN #test\nJOIN #third\nPRIVMSG #third :still here\n", "#third", "ann", "talk", "#_ircserver_ #third"},
    {"parting the channel in view empties it at once",
     {"/join #a", ":irc.test 353 tollix = #a :amy", ":irc.test 332 tollix #a :t", ":irc.test 366 tollix #a :End",
      "/part bye", ":tollix!u@h PART #a :bye"},
     "JOIN #a\nPART #a :bye\n", "", "", "", "#_ircserver_"},
    {"parting another channel by name",
     {"/join #a", ":irc.test 366 tollix #a :End", "/join #b", ":irc.test 353 tollix = #b :bo",
      ":irc.test 366 tollix #b :End", "/part #a later", ":tollix!u@h PART #a :later"},
     "JOIN #a\nJOIN #b\nPART #a :later\n", "#b", "bo", "", "#_ircserver_ #b"},
    {"a user joining elsewhere is not listed here",
     {"/join #a", ":irc.test 353 tollix = #a :amy", ":irc.test 366 tollix #a :End", ":zed!u@h JOIN #elsewhere",
      ":zed!u@h MODE #elsewhere +o amy", ":zed!u@h TOPIC #elsewhere :theirs"},
     "JOIN #a\n", "#a", "amy", "", "#_ircserver_ #a"},
};

class ChannelStateTest : public ChatFixture {
protected:
    static void step(const std::string &text)
    {
        // An empty string is fine here: text[0] is then the terminating zero, and the step counts
        // as typed.
        if (text[0] == ':') {
            // handle_server_line takes a writable buffer, and the table is const, so it gets a
            // copy.
            std::string line = text;
            handle_server_line(&line[0]);
        } else {
            submit_typed_line(text.c_str());
        }
    }
};

TEST_F(ChannelStateTest, Exchanges)
{
    for (const Exchange &e : EXCHANGES) {
        SCOPED_TRACE(e.name);
        // Gives each row a new socket pair and empty lists; without it, channels and unread bytes
        // of one row would show up in the next.
        fresh();
        for (const std::string &text : e.steps)
            step(text);
        // wire() returns only what came since its last call, so it is read once, after the last
        // step.
        EXPECT_EQ(wire(), e.wire);
        EXPECT_STREQ(current_channel, e.channel);
        EXPECT_EQ(users(), e.users);
        EXPECT_STREQ(topic_output->value(), e.topic);
        EXPECT_EQ(channel_list(), e.channels);
        EXPECT_EQ(join_pending, e.join_pending);
    }
}

// A Turkish locale does not fold "I" to "i": command words must still be recognised.
TEST_F(ChannelStateTest, CommandWordsUnderATurkishLocale)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tollix-locale";
    std::filesystem::create_directories(folder);
    // Compiles the locale into a folder of the test's own, so the system need not have a Turkish
    // one installed.
    std::string build = "localedef -i tr_TR -f UTF-8 " + (folder / "tr_TR.UTF-8").string() + " 2>/dev/null";
    ASSERT_EQ(system(build.c_str()), 0) << "localedef could not build tr_TR.UTF-8";
    // Has to be set before setlocale, which looks there for the compiled locale.
    setenv("LOCPATH", folder.c_str(), 1);
    const char *old = setlocale(LC_ALL, nullptr);
    // setlocale with a null pointer only asks for the current name, and later calls may overwrite
    // the string it returns, so the name is copied for restoring.
    std::string saved = old ? old : "C";
    ASSERT_NE(setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr) << "setlocale refused tr_TR.UTF-8";
    // tolower, as the C library's strncasecmp folds: the sanitizer's own strncasecmp folds
    // A-Z in any locale.
    ASSERT_NE(tolower('I'), 'i') << "this locale folds I to i: it tests nothing";

    // JOIN and NOTICE contain the "I" that this locale does not fold to "i". The channel is
    // current and the join pending at once, before any server reply.
    handle_command("/JOIN #x");
    EXPECT_EQ(join_pending, 1);
    EXPECT_STREQ(current_channel, "#x");
    handle_command("/NOTICE bob two words");
    handle_command("/PART");
    // The colon before "two words" makes both words one parameter. PART names "#x" although none
    // was typed, as it is the current channel.
    EXPECT_EQ(wire(), "JOIN #x\nNOTICE bob :two words\nPART #x\n");
    EXPECT_STREQ(current_channel, "");

    // The locale belongs to the whole process, so it is put back for the tests that follow, before
    // its folder is removed.
    setlocale(LC_ALL, saved.c_str());
    unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
}

}  // namespace
