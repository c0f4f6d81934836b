// A lost connection is shown in front of the user, forgets its channels, and without a
// connection no command pretends to work.
#include "chat_fixture.h"

#include <FL/Fl_Input.H>

#include "client/actions.h"
#include "client/command.h"
#include "client/server_line.h"

namespace {

class LostConnectionTest : public ChatFixture {
protected:
    // In #c with its users and topic, listed in the channel list after #a.
    void in_channel()
    {
        channel_browser->add("#a");
        channel_browser->add("#c");
        channel_browser->select(3);
        set_channel("#c");
        set_users({"bob", "carl"});
        topic_output->value("the topic");
    }

    void go_offline()
    {
        close(irc_connection.descriptor);
        irc_connection.descriptor = 0;
    }
};

TEST_F(LostConnectionTest, ServerClosingIsShownAndForgetsTheChannels)
{
    in_channel();
    join_pending = 1;
    server->close_peer();  // the server has gone
    testing::internal::CaptureStderr();
    socket_ready_cb(irc_connection.descriptor, &irc_connection);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Connection closed.\n");
    EXPECT_EQ(chat(), std::vector<std::string>{"Connection closed.\t#c"});
    EXPECT_FALSE(irc_connection.connected());
    EXPECT_STREQ(current_channel, "");
    EXPECT_EQ(join_pending, 0);
    EXPECT_EQ(users(), "");
    EXPECT_STREQ(topic_output->value(), "");
    EXPECT_EQ(channel_list(), "#_ircserver_");

    chat_start = chat_browser->size();
    command_input->value("anyone there?");
    command_input->position(command_input->size(), 0);
    input_cb(command_input, nullptr);
    EXPECT_EQ(chat(), std::vector<std::string>{"Not connected to a server.\t#_ircserver_"});
}

// Without a connection a command shows "Not connected to a server." in front and changes
// nothing; its line still reaches the traffic log, transmitting nothing.
TEST_F(LostConnectionTest, CommandsWithoutAConnectionChangeNothing)
{
    struct {
        const char *name;
        const char *channel;
        std::string command;  // a typed line, or "menu:..." for a menu action
        const char *logged;   // the traffic log's line, "" for none
    } cases[] = {
        {"typed text", "#c", "hello", "PRIVMSG #c :hello"},
        {"msg", "#c", "/msg bob hi", "PRIVMSG bob :hi"},
        {"join", "#c", "/join #new", "JOIN #new"},
        {"part", "#c", "/part bye", "PART #c :bye"},
        {"part of another channel", "#c", "/part #a", "PART #a"},
        {"topic", "#c", "/topic new", "TOPIC #c :new"},
        {"kick in the server view: not the channel message", SERVER_CHANNEL, "/kick bob", "KICK #_ircserver_ bob"},
        {"pass-through", "#c", "/mode #c +i", "MODE #c +i"},
        {"typed text with no channel", "", "hello", ""},
        {"op from the menu", "#c", "menu:op", "MODE #c +o "},
        {"whois from the button", "#c", "menu:whois", "WHOIS  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        in_channel();
        set_channel(c.channel);
        go_offline();
        int lines = chat_browser->size();
        log_traffic = 1;
        testing::internal::CaptureStdout();
        if (c.command == "menu:op")
            op_cb(nullptr, nullptr);
        else if (c.command == "menu:whois")
            whois_cb(nullptr, nullptr);
        else
            submit_typed_line(c.command.c_str());
        fflush(stdout);
        std::string log = testing::internal::GetCapturedStdout();
        log_traffic = 0;
        std::string front = c.channel[0] ? c.channel : SERVER_CHANNEL;
        ASSERT_EQ(chat_browser->size(), lines + 1);
        EXPECT_EQ(std::string(chat_browser->text(lines + 1)), "Not connected to a server.\t" + front);
        EXPECT_EQ(log, c.logged[0] ? "TOLLIX> " + std::string(c.logged) + "\n\n" : "");
        EXPECT_STREQ(current_channel, c.channel);
        EXPECT_EQ(join_pending, 0);
        EXPECT_EQ(users(), "bob carl");
        EXPECT_STREQ(topic_output->value(), "the topic");
        EXPECT_EQ(channel_list(), "#_ircserver_ #a #c");
    }
}

void no_alert(const char *) {}

TEST_F(LostConnectionTest, ANewConnectionForgetsTheOldChannels)
{
    in_channel();
    void (*saved)(const char *) = connection_alert;
    connection_alert = no_alert;
    login("127.0.0.1", 1, "tollix");  // nothing listens on port 1
    connection_alert = saved;
    EXPECT_STREQ(current_channel, "");
    EXPECT_EQ(users(), "");
    EXPECT_STREQ(topic_output->value(), "");
    EXPECT_EQ(channel_list(), "#_ircserver_");
}

}  // namespace
