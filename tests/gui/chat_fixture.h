// Test fixture: the real widgets, a socket pair in place of the server, a clean state.
#pragma once

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Output.H>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/chat_view.h"
#include "client/chat_view_widget.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/numeric_reply.h"
#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"
#include "tests/support/wire_pair.h"

class ChatFixture : public ::testing::Test {
protected:
    std::optional<WirePair> server;
    int chat_start = 0;  // the program never empties the chat view, so neither do tests

    static void SetUpTestSuite()
    {
        if (main_window)
            return;
        main_window_build();
        nick_list = new NickList(user_browser);
    }

    void SetUp() override
    {
        server.emplace();
        chat_start = chat_browser->size();
        channel_browser->clear();
        channel_browser->add(SERVER_CHANNEL);
        nick_list->clear();
        nick_list->refresh();
        topic_output->value("");
        command_input->value("");
        str_copy(my_nick, "tollix", sizeof my_nick);
        current_channel[0] = '\0';
        line_channel[0] = '\0';
        join_pending = 0;
        mixed_view = 0;
        log_traffic = 0;
        numeric_registration_reset();
    }

    void TearDown() override { server.reset(); }

    // A clean state again, for the next row of a table.
    void fresh()
    {
        TearDown();
        SetUp();
    }

    // Every byte sent to the server since the last call.
    std::string wire() { return server->read_all(); }

    // Every chat line added since SetUp, shown or hidden: its text, a TAB and its channel.
    std::vector<std::string> chat() const
    {
        std::vector<std::string> lines;
        for (int i = chat_start + 1; i <= chat_browser->size(); i++)
            lines.push_back(chat_browser->text(i));
        return lines;
    }

    // The user list as shown, "@op +voiced plain" in its order.
    static std::string users()
    {
        std::string text;
        for (int i = 1; i <= user_browser->size(); i++) {
            std::string line = user_browser->text(i);
            if (line.rfind("@C180", 0) == 0)
                line = "@" + line.substr(5);
            else if (line.rfind("@C60", 0) == 0)
                line = "+" + line.substr(4);
            text += (i > 1 ? " " : "") + line;
        }
        return text;
    }

    // The channel list as shown, its lines separated by blanks.
    static std::string channel_list()
    {
        std::string text;
        for (int i = 1; i <= channel_browser->size(); i++)
            text += (i > 1 ? " " : "") + std::string(channel_browser->text(i));
        return text;
    }

    static void set_users(std::initializer_list<const char *> nicks)
    {
        nick_list->clear();
        for (const char *nick : nicks)
            nick_list->add(nick);
        nick_list->refresh();
    }

    static void set_channel(const char *channel)
    {
        str_copy(current_channel, channel, sizeof current_channel);
    }
};
