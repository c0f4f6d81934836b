// The command line: which character counts, the values of -n and -s, -h and bad options.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/irc_limits.h"
#include "client/options.h"

namespace {

struct OptionsCase {
    const char *name;
    std::vector<std::string> args;
    // -1 means carry on, 0 that the help text was printed, 1 that an option was not recognised.
    int status;
    std::string nick;
    std::string server;
    int log;
    std::string error_output;
};

// Spelled out again instead of taken from usage_text, so that a change to the program's text shows
// up here.
const std::string usage =
    "-n nickname, -s server, -l log traffic to stdout, -h this help text. \n"
    " The default nickname and username is tollix.\n";

TEST(Options, UsageTextIsExact)
{
    EXPECT_EQ(std::string(usage_text), usage);
    EXPECT_EQ(usage.size(), 116u);
}

TEST(Options, ReadsEachArgumentBySecondCharacter)
{
    const std::string nick70(70, 'n');
    const std::string server120(120, 's');
    // The rows for "-" and "" expect a NUL where the option character would be. The explicit
    // length 25 keeps it in the string: 21 characters up to the dash, the NUL, then " ?\n".
    const OptionsCase cases[] = {
        {"no arguments", {}, -1, "tollix", "", 0, ""},
        {"unknown option", {"-x"}, 1, "tollix", "", 0, "Unrecognized option -x ?\n"},
        {"lone dash", {"-"}, 1, "tollix", "", 0, std::string("Unrecognized option -\0 ?\n", 25)},
        {"empty argument", {""}, 1, "tollix", "", 0, std::string("Unrecognized option -\0 ?\n", 25)},
        {"first character not looked at", {"xs", "host", "/n", "bob"}, -1, "bob", "host", 0, ""},
        {"upper case and long words", {"-NICK", "bob", "-S", "host", "-L"}, -1, "bob", "host", 1, ""},
        {"nick cut to 63", {"-n", nick70}, -1, nick70.substr(0, 63), "", 0, ""},
        {"server cut to 99", {"-s", server120}, -1, "tollix", server120.substr(0, 99), 0, ""},
        {"value taken whatever it is", {"-n", "-h"}, -1, "-h", "", 0, ""},
        {"given again replaces", {"-s", "a", "-s", "b"}, -1, "tollix", "b", 0, ""},
        {"-c ignored", {"-c", "-cxyz"}, -1, "tollix", "", 0, ""},
        {"usage ends at once", {"-l", "-h", "-s", "host"}, 0, "tollix", "", 1, usage},
        {"stops at a bad option", {"-n", "bob", "-q", "-s", "host"}, 1, "bob", "", 0, "Unrecognized option -q ?\n"},
        {"value option last is ignored", {"-n", "bob", "-s"}, -1, "bob", "", 0, ""},
        {"nick option last is ignored", {"-n"}, -1, "tollix", "", 0, ""},
    };
    for (const OptionsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The nickname and log flag are globals that options_read changes, so they go back to
        // their defaults before each row.
        snprintf(my_nick, sizeof my_nick, "tollix");
        log_traffic = 0;
        // A writable copy, with the program name in front. It must not change once argv holds
        // pointers into its strings.
        std::vector<std::string> storage = c.args;
        storage.insert(storage.begin(), "tollix");
        std::vector<char *> argv;
        for (std::string &arg : storage)
            argv.push_back(&arg[0]);
        // Ends the array with a null pointer, as main's argv does.
        argv.push_back(nullptr);
        // Old content shows whether the name is cleared when no -s is given: those rows expect "".
        char server[SERVER_NAME_SIZE] = "stale";
        char *err_bytes = nullptr;
        size_t err_size = 0;
        FILE *err = open_memstream(&err_bytes, &err_size);

        int status = options_read((int)storage.size(), argv.data(), server, sizeof server, err);
        // Closing flushes the stream and settles err_bytes and err_size, so it has to come before
        // they are read. The buffer then belongs to the test, which frees it.
        fclose(err);

        EXPECT_EQ(status, c.status);
        EXPECT_EQ(std::string(my_nick), c.nick);
        EXPECT_EQ(std::string(server), c.server);
        EXPECT_EQ(log_traffic, c.log);
        EXPECT_EQ(std::string(err_bytes, err_size), c.error_output);
        free(err_bytes);
    }
    // Leaves the defaults behind for tests that run later in the same process.
    snprintf(my_nick, sizeof my_nick, "tollix");
    log_traffic = 0;
}

}  // namespace
