// Server lines read by the message grammar: prefix, command, parameters, the last one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/irc_message.h"

namespace {

struct MessageCase {
    const char *name;
    std::string line;
    // A missing prefix or command is expected as an empty string, not as a null pointer.
    const char *prefix;
    const char *command;
    std::vector<std::string> params;
    // Tells "+o peer1" from "+o :peer1", which give identical parameters because the colon itself
    // is not kept.
    bool last_has_colon;
};

// The fifteen-parameter case counts "n" and 1 to 13 as fourteen, so everything from "14" on,
// blanks included, is the fifteenth. It has no colon, so the flag stays false.
const MessageCase MESSAGE_CASES[] = {
    {"last parameter after a colon", ":op!u@h MODE #acc +o :peer1", "op!u@h", "MODE", {"#acc", "+o", "peer1"}, true},
    {"last parameter without colon", ":op!u@h MODE #acc +o peer1", "op!u@h", "MODE", {"#acc", "+o", "peer1"}, false},
    {"a trailing blank makes no parameter", ":op!u@h MODE #acc +o peer1 ", "op!u@h", "MODE", {"#acc", "+o", "peer1"},
     false},
    {"blanks doubled between parameters", ":op!u@h  MODE  #acc  +o  peer1", "op!u@h", "MODE", {"#acc", "+o", "peer1"},
     false},
    {"the last parameter keeps its blanks and colons", ":b!u@h PRIVMSG #c :a  b :c ", "b!u@h", "PRIVMSG",
     {"#c", "a  b :c "}, true},
    {"an empty last parameter", ":b!u@h PRIVMSG #c :", "b!u@h", "PRIVMSG", {"#c", ""}, true},
    {"no prefix", "PING :irc.test", "", "PING", {"irc.test"}, true},
    {"command alone", ":irc.test 376", "irc.test", "376", {}, false},
    {"colon alone", ":", "", "", {}, false},
    {"empty line", "", "", "", {}, false},
    {"prefix alone", ":irc.test", "irc.test", "", {}, false},
    {"the fifteenth parameter runs to the end",
     ":s 005 n 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "s", "005",
     {"n", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14 15 16"}, false},
};

TEST(IrcMessageTest, ReadsByTheGrammar)
{
    for (const MessageCase &c : MESSAGE_CASES) {
        SCOPED_TRACE(c.name);
        IrcMessage message;
        read_irc_message(c.line.c_str(), &message);
        EXPECT_STREQ(message.prefix, c.prefix);
        EXPECT_STREQ(message.command, c.command);
        std::vector<std::string> params;
        for (int i = 0; i < message.param_count; i++)
            params.push_back(message.params[i]);
        EXPECT_EQ(params, c.params);
        EXPECT_EQ(message.last_has_colon, c.last_has_colon);
        // An index one past the end or below zero yields an empty string, so callers may ask for a
        // parameter without checking param_count first.
        EXPECT_STREQ(message_param(message, message.param_count), "");
        EXPECT_STREQ(message_param(message, -1), "");
    }
}

TEST(IrcMessageTest, CommandTextPointsIntoTheLine)
{
    std::string line = ":irc.test NOTICE tollix :hi";
    IrcMessage message;
    read_irc_message(line.c_str(), &message);
    // Compares addresses, not text: ":irc.test " is 10 characters long. As a pointer into the
    // caller's line, command_text is valid only while that line is.
    EXPECT_EQ(message.command_text, line.c_str() + 10);
}

// A word a reply may leave out before its text: the text is never taken for it.
TEST(IrcMessageTest, WordIsNeverTheColonParameter)
{
    IrcMessage message;
    read_irc_message(":s 433 * :Nickname in use", &message);
    EXPECT_STREQ(message_word(message, 0), "*");
    EXPECT_STREQ(message_word(message, 1), "");
    // The same message is read into again, so the colon flag left by the first line must be
    // replaced; otherwise "tollix" would be refused as a word.
    read_irc_message(":s 433 * tollix", &message);
    EXPECT_STREQ(message_word(message, 1), "tollix");
}

TEST(IrcMessageTest, TextJoinsTheParametersFromAnIndex)
{
    struct {
        const char *line;
        int from;
        // Counts the NUL: 5 leaves room for "Quit", and 8 cuts "#chan bye" to "#chan b", across
        // the blank that joins two parameters.
        size_t size;
        const char *text;
    } cases[] = {
        {":b!u@h PRIVMSG #c :hello all", 1, 100, "hello all"},
        {":b!u@h PRIVMSG #c hello all", 1, 100, "hello all"},
        {":b!u@h PART #c :bye", 0, 100, "#c bye"},
        {":b!u@h PART #c", 1, 100, ""},
        {":b!u@h QUIT :Quit: bye", 0, 5, "Quit"},
        {":b!u@h PART #chan bye", 0, 8, "#chan b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        IrcMessage message;
        read_irc_message(c.line, &message);
        char text[100];
        EXPECT_STREQ(message_text(message, c.from, text, c.size), c.text);
    }
}

TEST(IrcMessageTest, PrefixNick)
{
    // An empty nick does not mean a server: ":!u@h" still counts as a user. The return value has
    // to be asked, not the text.
    struct {
        const char *line;
        bool user;
        const char *nick;
    } cases[] = {
        {":bob!u@h PRIVMSG #c :x", true, "bob"},
        {":!u@h PRIVMSG #c :x", true, ""},
        {":irc.test NOTICE * :x", false, ""},
        {"PING :x", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        IrcMessage message;
        read_irc_message(c.line, &message);
        // Filled beforehand to prove that the buffer is emptied even when the result is false.
        char nick[8] = "junk";
        EXPECT_EQ(prefix_nick(message, nick, sizeof nick), c.user);
        EXPECT_STREQ(nick, c.nick);
    }
    IrcMessage message;
    read_irc_message(":averyverylongnick!u@h PRIVMSG #c :x", &message);
    // Room for seven characters and the NUL, so a longer nick is cut and still terminated.
    char nick[8];
    prefix_nick(message, nick, sizeof nick);
    EXPECT_STREQ(nick, "averyve");
}

}  // namespace
