// Typed commands into protocol lines, and the command line's callback.
#include "client/command.h"

#include <FL/Fl_Input.H>

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/chat_view.h"
#include "client/line_words.h"
#include "client/main_window.h"
#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"

// The target of "/msg ", "/notice " and "/ctcp ": 99 characters.
constexpr size_t TARGET_SIZE = 100;
// The text of "/msg ": 1023 characters, in the echo and on the wire alike.
constexpr size_t MESSAGE_TEXT_SIZE = 1024;
// The working copy: anything longer could not reach the wire, whose lines hold 512 bytes.
constexpr size_t COMMAND_COPY_SIZE = 2048;
// A typed message composed as "/msg channel text": 599 characters.
constexpr size_t TYPED_MESSAGE_SIZE = 600;

// Splits "target text" at its first blank; returns the text (empty when none follows).
static const char *split_target(const char *argument, char *target)
{
    return after_blank(read_word(argument, target, TARGET_SIZE));
}

static void command_msg(const char *argument)
{
    char target[TARGET_SIZE];
    char text[MESSAGE_TEXT_SIZE];
    str_copy(text, split_target(argument, target), sizeof text);
    str_copy(line_channel, current_channel, sizeof line_channel);
    if (strcmp(target, current_channel) == 0)
        chat_printf("<%s> %s", my_nick, text);
    else
        chat_printf("[PRIVMSG to %s] %s", target, text);
    irc_connection.send("PRIVMSG %s :%s\n", target, text);
}

static void command_notice(const char *argument)
{
    char target[TARGET_SIZE];
    const char *text = split_target(argument, target);
    irc_connection.send("NOTICE %s :%s\n", target, text);
}

static void command_join(const char *argument)
{
    join_pending = 1;
    str_copy(current_channel, argument, sizeof current_channel);
    irc_connection.send("JOIN %s\n", argument);
    filter_chat_view(current_channel);
}

static void command_kick(const char *argument)
{
    irc_connection.send("KICK %s %s\n", current_channel, argument);
}

static void command_nick(const char *argument)
{
    irc_connection.send("NICK %s\n", argument);
}

// Line 1 of the channel list is the server view and is never removed.
static void remove_selected_channel()
{
    int selected = channel_browser->value();
    if (selected > 1)
        channel_browser->remove(selected);
}

static void command_part(const char *argument)
{
    if (strcmp(current_channel, SERVER_CHANNEL) == 0)
        return;
    if (argument[0] == '\0')
        irc_connection.send("PART %s\n", current_channel);
    else
        irc_connection.send("PART %s :%s\n", current_channel, text_at(argument, 1));
    remove_selected_channel();
    current_channel[0] = '\0';
}

static void command_ctcp(const char *argument)
{
    char target[TARGET_SIZE];
    const char *text = split_target(argument, target);
    irc_connection.send("PRIVMSG %s :\x01%s\x01\n", target, text);
}

static void command_quit(const char *argument)
{
    irc_connection.send("QUIT %s\n", argument);
}

static void command_topic(const char *argument)
{
    irc_connection.send("TOPIC %s :%s\n", current_channel, argument);
}

static void command_whois(const char *argument)
{
    irc_connection.send("WHOIS %s\n", argument);
}

struct CommandRow {
    const char *prefix;
    void (*run)(const char *argument);
};

// Matched in this order over the prefix's own length, ignoring case.
static const CommandRow COMMANDS[] = {
    {"/msg ", command_msg},     {"/notice ", command_notice}, {"/join ", command_join},
    {"/kick ", command_kick},   {"/nick ", command_nick},     {"/part", command_part},
    {"/ctcp ", command_ctcp},   {"/quit ", command_quit},     {"/topic ", command_topic},
    {"/whois", command_whois},
};

static char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Drops the first character and upper-cases the command word behind any leading blanks.
static void pass_through(char *copy)
{
    char *line = text_at(copy, 1);
    char *c = line;
    while (*c == ' ')
        c++;
    for (; *c != '\0' && *c != ' '; c++)
        *c = ascii_upper(*c);
    irc_connection.send("%s\n", line);
}

void handle_command(const char *line)
{
    char copy[COMMAND_COPY_SIZE];
    str_copy(copy, line, sizeof copy);
    for (const CommandRow &row : COMMANDS) {
        size_t length = strlen(row.prefix);
        if (strncasecmp(copy, row.prefix, length) == 0) {
            row.run(copy + length);
            return;
        }
    }
    pass_through(copy);
}

// "#_ircserver_" is a valid channel name on real servers: typing there sends nothing.
void submit_typed_line(const char *line)
{
    if (line[0] == '/') {
        handle_command(line);
        return;
    }
    if (current_channel[0] == '\0' || strcmp(current_channel, SERVER_CHANNEL) == 0) {
        add_chat_line("You are not logged into any channel.");
        return;
    }
    char composed[TYPED_MESSAGE_SIZE];
    snprintf(composed, sizeof composed, "/msg %s %s", current_channel, line);
    handle_command(composed);
}

void input_cb(Fl_Widget *, void *)
{
    submit_typed_line(command_input->value());
    command_input->cut();
}
