// The server's numeric replies: welcome, statistics, WHOIS, topic, names, MOTD, errors.
#include "client/numeric_reply.h"

#include <FL/Fl_Multiline_Output.H>

#include <cstdio>
#include <cstring>

#include "client/channel_state.h"
#include "client/chat_view.h"
#include "client/irc_message.h"
#include "client/main_window.h"
#include "client/message_split.h"
#include "client/nick_list.h"
#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"

// User name and real name of a WHOIS user reply, server of a WHOIS server reply.
constexpr size_t WHOIS_WORD_SIZE = 300;
// Host of a WHOIS user reply, server information, the topic: 999 characters each.
constexpr size_t WHOIS_TEXT_SIZE = 1000;

// 1 once the welcome reply has arrived; a 433 before it is a refused registration.
static int registered;

void numeric_registration_reset()
{
    registered = 0;
}

// A reply's parameters: 0 is its target (the own nick), the others follow.
static const char *word(const IrcMessage &reply, int i) { return message_param(reply, i); }

// The text of a reply from parameter i on: its last parameter, when the line is well formed.
struct ReplyText {
    char text[RECEIVE_BUFFER_SIZE];
    ReplyText(const IrcMessage &reply, int i) { message_text(reply, i, text, sizeof text); }
};

// WHOIS lines belong to the channel in view (none: the server view).
static void file_under_current_channel()
{
    str_copy(line_channel, current_channel, sizeof line_channel);
}

// The server names the nick it registered; a reply without its target changes nothing.
static void welcome(const IrcMessage &reply)
{
    const char *nick = message_word(reply, 0);
    if (nick[0] != '\0' && strcmp(nick, "*") != 0)
        str_copy(my_nick, nick, sizeof my_nick);
    note_welcome_text(message_param(reply, reply.param_count - 1));
    registered = 1;
}

static void user_count(const IrcMessage &reply)
{
    chat_printf("@C140     %d %s\n", str_to_int(word(reply, 1)), ReplyText(reply, 2).text);
}

// The real name is shown behind one added blank.
static void whois_user(const IrcMessage &reply)
{
    char nick[NICK_SIZE], user[WHOIS_WORD_SIZE], host[WHOIS_TEXT_SIZE], real_name[WHOIS_WORD_SIZE];
    str_copy(nick, word(reply, 1), sizeof nick);
    str_copy(user, word(reply, 2), sizeof user);
    str_copy(host, word(reply, 3), sizeof host);
    str_format(real_name, sizeof real_name, " %s", ReplyText(reply, 5).text);
    file_under_current_channel();
    chat_printf("@C190------------------------------------");
    file_under_current_channel();
    chat_printf("@C187   %s (%s@%s) Real name: %s", nick, user, host, real_name);
}

static void whois_server(const IrcMessage &reply)
{
    char server[WHOIS_WORD_SIZE], info[WHOIS_TEXT_SIZE];
    str_copy(server, word(reply, 2), sizeof server);
    str_copy(info, ReplyText(reply, 3).text, sizeof info);
    file_under_current_channel();
    chat_printf("@C187   Server: %s, %s", server, info);
}

static void whois_idle(const IrcMessage &reply)
{
    int seconds = str_to_int(word(reply, 2));
    int days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60;
    file_under_current_channel();
    if (days != 0)
        chat_printf("@C187   The person was silent for %d days, %d hours, %d minutes, %d seconds.", days,
                    hours, minutes, seconds % 60);
    else if (hours != 0)
        chat_printf("@C187   The person was silent for %d hours, %d minutes, %d seconds.", hours, minutes,
                    seconds % 60);
    else if (minutes != 0)
        chat_printf("@C187   The person was silent for %d minutes, %d seconds.", minutes, seconds % 60);
    else
        chat_printf("@C187   The person was silent for %d seconds.", seconds % 60);
}

// The topic line follows the channel in view only.
static void topic(const IrcMessage &reply)
{
    if (!is_current_channel(word(reply, 1)))
        return;
    show_topic(ReplyText(reply, 2).text);
}

static void no_topic(const IrcMessage &reply)
{
    if (is_current_channel(word(reply, 1)))
        topic_output->value("");
}

static void add_names(const char *pos)
{
    for (;;) {
        while (*pos == ' ')
            pos++;
        if (*pos == '\0')
            break;
        size_t length = strcspn(pos, " ");
        char name[NICK_SIZE + 1];  // with its "@" or "+"
        str_copy_n(name, pos, length, sizeof name);
        pos += length;
        if (name[0] == '@') {
            nick_list->add(name + 1);
            nick_list->set_op(name + 1);
        } else if (name[0] == '+') {
            nick_list->add(name + 1);
            nick_list->set_voice(name + 1);
        } else {
            nick_list->add(name);
        }
    }
    nick_list->refresh();
}

// "353 nick = #channel :names": the channel is the parameter before the names, which also
// reads the older form without the channel-type character. Only the names of the channel in
// view are listed; the server's spelling of a channel being joined replaces the typed one.
static void names(const IrcMessage &reply)
{
    int last = reply.param_count - 1;
    if (last < 2)
        return;
    const char *channel = word(reply, last - 1);
    if (is_pending_join(channel))
        str_copy(current_channel, channel, sizeof current_channel);
    if (is_current_channel(channel))
        add_names(word(reply, last));
}

static void end_of_names(const IrcMessage &reply)
{
    if (!is_pending_join(word(reply, 1)))
        return;
    channel_list_show(current_channel);
    join_pending = 0;
}

// The replies that refuse a join: no such channel, too many channels, full, invite only,
// banned, wrong key, bad name, registered users only, secure connections only.
static bool refuses_join(int code)
{
    static const int REFUSALS[] = {403, 405, 471, 473, 474, 475, 476, 477, 489};
    for (int refusal : REFUSALS)
        if (code == refusal)
            return true;
    return false;
}

// A refused join: the channel before it is in view again, where the reply is then shown.
static void join_refused(int code, const IrcMessage &reply)
{
    if (!refuses_join(code) || !is_pending_join(word(reply, 1)))
        return;
    join_failed();
}

// While registering, the refused nick is offered again with "2"; afterwards the 433
// answers the user's own "/nick", and the user decides.
static void nick_in_use(const IrcMessage &reply)
{
    chat_printf("The nickname is already in use!");
    if (registered)
        return;
    const char *refused = message_word(reply, 1);
    irc_connection.send("NICK %s2\n", refused[0] != '\0' ? refused : my_nick);
}

// Error replies answer what the user just did: they are shown in the view in front.
static bool is_error(int code)
{
    return code >= 400 && code <= 599;
}

// Everything behind the code and its blank, as the server wrote it.
static const char *reply_rest(const IrcMessage &reply)
{
    const char *rest = reply.command_text + strlen(reply.command);
    return *rest == ' ' ? rest + 1 : rest;
}

void handle_numeric(const IrcMessage &reply)
{
    int code = str_to_int(reply.command);
    join_refused(code, reply);
    if (is_error(code))
        file_in_front();
    switch (code) {
    case 1:
        welcome(reply);
        chat_printf("     %s\n", ReplyText(reply, 1).text);
        break;
    case 2:
    case 3:
        chat_printf("     %s\n", ReplyText(reply, 1).text);
        break;
    case 4:
        chat_printf("     %s\n", ReplyText(reply, 1).text);
        break;
    case 251:
    case 255:
        chat_printf("@C140     %s\n", ReplyText(reply, 1).text);
        break;
    case 252:
    case 253:
    case 254:
        user_count(reply);
        break;
    case 301:
        chat_printf("@C150%s\n", reply_rest(reply));
        break;
    case 311:
        whois_user(reply);
        break;
    case 312:
        whois_server(reply);
        break;
    case 313:
        file_under_current_channel();
        chat_printf("@C187   %s\n", ReplyText(reply, 2).text);
        break;
    case 317:
        whois_idle(reply);
        break;
    case 318:
        file_under_current_channel();
        chat_printf("@C190End of WHOIS-------------------------\n");
        break;
    case 319:
        file_under_current_channel();
        chat_printf("@C187   Connected to: %s\n", ReplyText(reply, 2).text);
        break;
    case 331:
        no_topic(reply);
        break;
    case 332:
        topic(reply);
        break;
    case 333:
        break;
    case 353:
        names(reply);
        break;
    case 366:
        end_of_names(reply);
        break;
    case 372:
        chat_printf("@C090        %s\n", ReplyText(reply, 1).text);
        break;
    case 375:
        chat_printf("@C090MOTD -> %s\n", ReplyText(reply, 1).text);
        break;
    case 376:
        chat_printf("@C090MOTD End.\n");
        break;
    case 401:
        chat_printf("The nickname does not exist so you do not exist.");
        break;
    case 433:
        nick_in_use(reply);
        break;
    default:
        chat_printf("%s\n", reply_rest(reply));
        break;
    }
}
