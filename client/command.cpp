// Typed commands into protocol lines, and the command line's callback.
#include "client/command.h"

#include <FL/Fl_Input.H>

#include <cstdio>
#include <cstring>

#include "client/ascii_fold.h"
#include "client/channel_state.h"
#include "client/chat_view.h"
#include "client/line_words.h"
#include "client/main_window.h"
#include "client/message_split.h"
#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"


// Set while a command runs without a connection: it changes nothing here, and its line only
// reaches the traffic log.
static bool offline = false;

// Splits "target text" at its first blank; returns the text (empty when none follows).
static const char *split_target(const char *argument, char *target)
{
    return after_blank(read_word(argument, target, TARGET_SIZE));
}

static void echo_message(const char *target, const char *text, size_t length)
{
    str_copy(line_channel, current_channel, sizeof line_channel);
    if (strcmp(target, current_channel) == 0)
        chat_printf("<%s> %.*s", my_nick, (int)length, text);
    else
        chat_printf("[PRIVMSG to %s] %.*s", target, (int)length, text);
}

// The server relays each line with the sender's prefix in front, so a text is sent in as many
// lines as keep that within a protocol line; the pieces joined give the text back. A CTCP
// request (0x01 first) is one line, as the peer reads it.
static void send_message(const char *command, const char *target, const char *text, bool echo)
{
    size_t room = message_piece_room(command, target);
    do {
        size_t length = text[0] == '\x01' ? strlen(text) : first_piece_length(text, room);
        if (echo)
            echo_message(target, text, length);
        irc_connection.send("%s %s :%.*s\n", command, target, (int)length, text);
        text += length;
    } while (text[0] != '\0');
}

static void command_msg(const char *argument)
{
    char target[TARGET_SIZE];
    const char *text = split_target(argument, target);
    send_message("PRIVMSG", target, text, !offline);
}

static void command_notice(const char *argument)
{
    char target[TARGET_SIZE];
    const char *text = split_target(argument, target);
    send_message("NOTICE", target, text, false);
}

// The JOIN line carries what was typed, a key included; the channel in view is its first word.
static void command_join(const char *argument)
{
    if (offline) {
        irc_connection.send("JOIN %s\n", argument);
        return;
    }
    begin_join(argument);
    irc_connection.send("JOIN %s\n", argument);
    filter_chat_view(current_channel);
}

static void command_kick(const char *argument)
{
    if (!offline && !require_channel())
        return;
    irc_connection.send("KICK %s %s\n", current_channel, argument);
}

static void command_nick(const char *argument)
{
    irc_connection.send("NICK %s\n", argument);
}

// A reason that is null sends none; an empty one is sent empty.
static void send_part(const char *channel, const char *reason)
{
    if (reason == nullptr)
        irc_connection.send("PART %s\n", channel);
    else
        irc_connection.send("PART %s :%s\n", channel, reason);
}

// "/part #other reason" parts #other; otherwise the channel in view is parted, with the text
// behind "/part" and its blank as the reason. The channel's line leaves the channel list, and
// leaving the channel in view empties its users and topic at once.
static void command_part(const char *argument)
{
    const char *text = text_at(argument, 1);
    if (text[0] == '#' || text[0] == '&') {
        char channel[CHANNEL_SIZE];
        const char *reason = after_blank(read_word(text, channel, sizeof channel));
        send_part(channel, reason[0] != '\0' ? reason : nullptr);
        if (offline)
            return;
        channel_list_remove(channel);
        if (is_current_channel(channel))
            leave_current_channel();
        return;
    }
    if (strcmp(current_channel, SERVER_CHANNEL) == 0)
        return;
    send_part(current_channel, argument[0] == '\0' ? nullptr : text);
    if (offline)
        return;
    channel_list_remove(current_channel);
    leave_current_channel();
}

static void command_ctcp(const char *argument)
{
    char target[TARGET_SIZE];
    const char *text = split_target(argument, target);
    irc_connection.send("PRIVMSG %s :\x01%s\x01\n", target, text);
}

// A quit message of several words needs the ":"; Exit's own message brings it.
static void command_quit(const char *argument)
{
    if (argument[0] == ':')
        irc_connection.send("QUIT %s\n", argument);
    else
        irc_connection.send("QUIT :%s\n", argument);
}

static void command_topic(const char *argument)
{
    if (!offline && !require_channel())
        return;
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

// Matched in this order over the prefix's own length, the letters A-Z folded.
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
    char copy[COMPOSED_COMMAND_SIZE];
    str_copy(copy, line, sizeof copy);
    offline = report_if_offline();
    for (const CommandRow &row : COMMANDS) {
        if (ascii_prefix_folded(copy, row.prefix)) {
            row.run(copy + strlen(row.prefix));
            return;
        }
    }
    pass_through(copy);
}

void request_nick_change(const char *nick)
{
    if (irc_connection.connected()) {
        command_nick(nick);
        return;
    }
    str_copy(my_nick, nick, sizeof my_nick);
}

// A line beyond the command line's capacity is cut between two characters, and the user told.
static const char *within_capacity(const char *typed, char *line)
{
    size_t length = utf8_cut_length(typed, COMMAND_LINE_SIZE - 1);
    if (typed[length] == '\0')
        return typed;
    str_copy_n(line, typed, length, COMMAND_LINE_SIZE);
    char note[100];
    str_format(note, sizeof note, "The line was too long: only its first %zu bytes are used.", length);
    show_in_front(note);
    return line;
}

// "#_ircserver_" is a valid channel name on real servers: typing there sends nothing.
void submit_typed_line(const char *typed)
{
    char cut[COMMAND_LINE_SIZE];
    const char *line = within_capacity(typed, cut);
    if (line[0] == '/') {
        handle_command(line);
        return;
    }
    if (!irc_connection.connected() && !in_a_channel()) {
        report_if_offline();
        return;
    }
    if (!require_channel())
        return;
    char composed[COMPOSED_COMMAND_SIZE];
    snprintf(composed, sizeof composed, "/msg %s %s", current_channel, line);
    handle_command(composed);
}

void input_cb(Fl_Widget *, void *)
{
    submit_typed_line(command_input->value());
    command_input->cut();
}
