// The handler of every line the server sends: PING, commands, CTCP, private messages.
#include "client/server_line.h"

#include <FL/Fl_Multiline_Output.H>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "client/channel_state.h"
#include "client/chat_view.h"
#include "client/command.h"
#include "client/irc_message.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/numeric_reply.h"
#include "client/options.h"
#include "client/private_prompt.h"
#include "client/server_connection.h"
#include "client/str_copy.h"

// Storage for what one line hands on, terminator included; longer texts are cut.
constexpr size_t PING_TOKEN_SIZE = 100;  // the token a PONG echoes
constexpr size_t TIME_TEXT_SIZE = 64;    // asctime's 24 characters
constexpr size_t MESSAGE_SIZE = 1024;    // a channel message's text: 1023 characters
constexpr size_t CTCP_REPLY_SIZE = 1024; // the reply command of a CTCP request

static bool is_my_nick(const char *nick)
{
    return strcmp(nick, my_nick) == 0;
}

// "PING :token" and "PING token" alike; sscanf's "PING :%s" would miss the second form.
static void answer_ping(const char *after_ping)
{
    const char *pos = after_ping;
    while (isspace(static_cast<unsigned char>(*pos)))
        pos++;
    if (*pos == ':')
        pos++;
    while (isspace(static_cast<unsigned char>(*pos)))
        pos++;
    size_t length = 0;
    while (pos[length] != '\0' && !isspace(static_cast<unsigned char>(pos[length])))
        length++;
    char token[PING_TOKEN_SIZE];
    str_copy_n(token, pos, length, sizeof token);
    irc_connection.send("PONG :%s\n", token);
}

static void handle_unprefixed(const char *line)
{
    if (strncmp(line, "PING", 4) == 0)
        answer_ping(line + 4);
    else if (strchr(line, ':'))
        chat_printf("%s\n", line);
}

// text begins with 0x01. Its last character is dropped whatever it is: normally the closing
// 0x01, so a request that lacks one loses a character.
static void on_ctcp(const char *nick, char *text)
{
    size_t length = strlen(text);
    text[length - 1] = '\0';
    const char *ctcp = text + 1;
    char reply[CTCP_REPLY_SIZE];
    if (strcmp(ctcp, "VERSION") == 0) {
        str_format(reply, sizeof reply, "/notice %s \x01VERSION Tollix 1.0 DOS\x01", nick);
        handle_command(reply);
        chat_printf("@C4[ctcp VERSION from %s] reply sent...", nick);
    } else if (strcmp(ctcp, "TIME") == 0) {
        char now[TIME_TEXT_SIZE];
        time_t seconds = time(nullptr);
        struct tm local;
        localtime_r(&seconds, &local);
        strftime(now, sizeof now, "%a %b %e %H:%M:%S %Y", &local);
        str_format(reply, sizeof reply, "/notice %s \x01TIME %s\x01", nick, now);
        handle_command(reply);
        chat_printf("@C4[ctcp TIME from %s] reply sent...", nick);
    } else if (strncmp(ctcp, "ACTION", 6) == 0) {
        // An action is no request: answering each one would flood the server.
        const char *action = ctcp[6] != '\0' ? ctcp + 7 : ctcp + 6;
        chat_printf("@C4[ctcp ACTION from %s %s]", nick, action);
    } else {
        chat_printf("[ctcp(%s)] %s\n", nick, ctcp);
    }
}

// The chat line is shown at once, in front of the user; the prompt when the user is not typing.
static void on_private_message(const char *nick, const char *text)
{
    file_in_front();
    chat_printf("@C60[msg(%s)] %s\n", nick, text);
    offer_private_prompt(nick, text);
}

// The text is the parameters behind the target: the last parameter of a well-formed line,
// and no word lost from one that a bouncer sent without the ":".
static void on_privmsg(const char *nick, const IrcMessage &message)
{
    const char *target = message_param(message, 0);
    char text[RECEIVE_BUFFER_SIZE];
    message_text(message, 1, text, sizeof text);
    str_copy(line_channel, target, sizeof line_channel);
    if (text[0] == '\x01') {
        if (is_my_nick(target))
            file_in_front();  // a request to the client, not a channel
        on_ctcp(nick, text);
    } else if (!is_my_nick(target)) {
        char shown[MESSAGE_SIZE];
        str_copy(shown, text, sizeof shown);
        chat_printf("<%s> %s\n", nick, shown);
    } else {
        on_private_message(nick, text);
    }
}

// A notice to the client (a CTCP reply among them) is shown in front of the user.
static void on_notice(const char *nick, const IrcMessage &message)
{
    if (is_my_nick(message_param(message, 0)))
        file_in_front();
    char text[RECEIVE_BUFFER_SIZE];
    chat_printf("[notice(%s)] %s\n", nick, message_text(message, 1, text, sizeof text));
}

// The own JOIN of the channel being joined: its users and topic are about to arrive.
// Lines of a channel other than the one in view leave the user list alone.
static void on_join(const char *nick, const IrcMessage &message)
{
    const char *channel = message_param(message, 0);
    if (is_my_nick(nick)) {
        if (is_pending_join(channel))
            clear_users_and_topic();
        return;
    }
    char channels[RECEIVE_BUFFER_SIZE];
    bool here = is_current_channel(channel);
    if (here)
        nick_list->add(nick);
    chat_printf("@C88%s enters %s.\n", nick, message_text(message, 0, channels, sizeof channels));
    if (here)
        nick_list->refresh();
}

// The client was parted or kicked from channel: it leaves the channel list, and when it was
// the one in view, there is no channel in view any more.
static void left_channel(const char *channel)
{
    if (is_current_channel(channel))
        leave_current_channel();
    channel_list_remove(channel);
}

// The reason is shown behind a ":" as the server writes it, whether or not it did.
static void on_kick(const char *nick, const IrcMessage &message)
{
    const char *channel = message_param(message, 0);
    const char *victim = message_param(message, 1);
    char reason[RECEIVE_BUFFER_SIZE];
    message_text(message, 2, reason, sizeof reason);
    const char *colon = message.param_count > 2 ? ":" : "";
    if (is_my_nick(victim)) {
        chat_printf("@C2Just being kicked by %s: %s%s\n", nick, colon, reason);
        left_channel(channel);
        return;
    }
    bool here = is_current_channel(channel);
    if (here)
        nick_list->remove(victim);
    chat_printf("@C2%s has just kicked %s: %s%s\n", nick, victim, colon, reason);
    if (here)
        nick_list->refresh();
}

static void on_quit(const char *nick, const IrcMessage &message)
{
    char text[RECEIVE_BUFFER_SIZE];
    nick_list->remove(nick);
    chat_printf("@C223%s quit %s\n", nick, message_text(message, 0, text, sizeof text));
    nick_list->refresh();
}

static void on_part(const char *nick, const IrcMessage &message)
{
    const char *channel = message_param(message, 0);
    char text[RECEIVE_BUFFER_SIZE];
    bool here = is_current_channel(channel);
    if (here && !is_my_nick(nick))
        nick_list->remove(nick);
    chat_printf("@C111%s parts %s.\n", nick, message_text(message, 0, text, sizeof text));
    if (is_my_nick(nick))
        left_channel(channel);
    else if (here)
        nick_list->refresh();
}

static void on_nick(const char *nick, const IrcMessage &message)
{
    const char *new_nick = message_param(message, 0);
    chat_printf("@C128%s has changed nickname to %s\n", nick, new_nick);
    nick_list->rename(nick, new_nick);
    if (is_my_nick(nick))
        str_copy(my_nick, new_nick, sizeof my_nick);
    nick_list->refresh();
}

// "MODE target +o nick": the first letter of the mode word, and the parameter behind it.
// Only a mode of the channel in view changes the user list.
static void on_mode(const char *nick, const IrcMessage &message)
{
    bool here = is_current_channel(message_param(message, 0));
    const char *modes = message_param(message, 1);
    char sign = modes[0];
    char letter = sign != '\0' ? modes[1] : '\0';
    const char *argument = message_param(message, 2);
    if (letter == 'o' && sign == '+') {
        if (here)
            nick_list->set_op(argument);
        chat_printf("@C4%s with superpower %s.", nick, argument);
    } else if (letter == 'o') {
        if (here)
            nick_list->clear_op(argument);
        chat_printf("@C3%s removes superpowers a %s.", nick, argument);
    } else if (letter == 'v' && sign == '+') {
        if (here)
            nick_list->set_voice(argument);
        chat_printf("%s gives voice to %s.", nick, argument);
    } else if (letter == 'v') {
        if (here)
            nick_list->clear_voice(argument);
        chat_printf("%s silences %s.", nick, argument);
    }
    if (here)
        nick_list->refresh();
}

// The topic line follows the channel in view only. The chat line shows the channel and the
// topic as a well-formed line writes them.
static void on_topic(const char *nick, const IrcMessage &message)
{
    const char *channel = message_param(message, 0);
    char topic[RECEIVE_BUFFER_SIZE];
    message_text(message, 1, topic, sizeof topic);
    if (is_current_channel(channel))
        show_topic(topic);
    chat_printf("@C223New topic by: %s", nick);
    if (message.param_count > 1)
        chat_printf("%s %s :%s\n", nick, channel, topic);
    else
        chat_printf("%s %s\n", nick, channel);
}

struct DispatchRow {
    const char *command;
    void (*handle)(const char *nick, const IrcMessage &message);
};

// Matched in this order over the letters of the name only, case-sensitively.
static const DispatchRow DISPATCH[] = {
    {"PRIVMSG", on_privmsg}, {"NOTICE", on_notice}, {"JOIN", on_join},
    {"KICK", on_kick},       {"QUIT", on_quit},     {"PART", on_part},
    {"NICK", on_nick},       {"MODE", on_mode},     {"TOPIC", on_topic},
};

static void handle_user_command(const char *nick, const IrcMessage &message)
{
    for (const DispatchRow &row : DISPATCH) {
        if (strncmp(message.command, row.command, strlen(row.command)) == 0) {
            row.handle(nick, message);
            return;
        }
    }
    chat_printf("%s %s\n", nick, message.command_text);
}

void handle_server_line(char *line)
{
    if (log_traffic)
        printf("SERVER> %s\n", line);
    line_channel[0] = '\0';
    if (line[0] != ':') {
        handle_unprefixed(line);
        return;
    }
    IrcMessage message;
    read_irc_message(line, &message);
    char nick[NICK_SIZE];
    if (!prefix_nick(message, nick, sizeof nick)) {
        if (isdigit(static_cast<unsigned char>(message.command[0])))
            handle_numeric(message);
        else
            chat_printf("%s\n", message.command_text);
        return;
    }
    handle_user_command(nick, message);
}
