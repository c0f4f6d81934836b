// The server's numeric replies: welcome, statistics, WHOIS, topic, names, MOTD, errors.
#include "client/numeric_reply.h"

#include <FL/Fl_Multiline_Output.H>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/chat_view.h"
#include "client/line_words.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"

// The code, a number, a name of a names reply, the refused nick: 99 characters each.
constexpr size_t WORD_SIZE = 100;
// Nick, user name and real name of a WHOIS user reply, server of a WHOIS server reply.
constexpr size_t WHOIS_WORD_SIZE = 300;
// Host of a WHOIS user reply, server information, the topic: 999 characters each.
constexpr size_t WHOIS_TEXT_SIZE = 1000;

// 1 once the welcome reply has arrived; a 433 before it is a refused registration.
static int registered;

void numeric_registration_reset()
{
    registered = 0;
}

// A reply split by position: code, the rest, and where w1 to w4 begin and end.
struct Reply {
    int code;
    const char *rest;
    const char *word[4];
    const char *end[4];
};

static Reply split_reply(const char *text)
{
    Reply reply;
    char code[WORD_SIZE];
    reply.rest = after_blank(read_word(text, code, sizeof code));
    reply.code = str_to_int(code);
    const char *pos = reply.rest;
    for (int i = 0; i < 4; i++) {
        reply.word[i] = pos;
        reply.end[i] = word_end(pos);
        pos = after_blank(reply.end[i]);
    }
    return reply;
}

// Copies word n (1 to 4) of the reply into dst, cut to size - 1 characters.
static void copy_word(const Reply &reply, int n, char *dst, size_t size)
{
    read_word(reply.word[n - 1], dst, size);
}

// WHOIS lines belong to the channel in view (none: the server view).
static void file_under_current_channel()
{
    str_copy(line_channel, current_channel, sizeof line_channel);
}

// The server names the nick it registered; a reply without its target changes nothing.
static void welcome(const Reply &reply)
{
    char nick[NAME_SIZE];
    copy_word(reply, 1, nick, sizeof nick);
    if (nick[0] != '\0' && nick[0] != ':' && strcmp(nick, "*") != 0)
        str_copy(my_nick, nick, sizeof my_nick);
    registered = 1;
}

static void user_count(const Reply &reply)
{
    char number[WORD_SIZE];
    copy_word(reply, 2, number, sizeof number);
    chat_printf("@C140     %d %s\n", str_to_int(number), text_after_colon(reply.end[1]));
}

// The real name: from three characters behind the host up to a ':', a blank, then
// the text behind that ':'.
static void whois_user(const Reply &reply)
{
    char nick[WHOIS_WORD_SIZE], user[WHOIS_WORD_SIZE], host[WHOIS_TEXT_SIZE];
    copy_word(reply, 2, nick, sizeof nick);
    copy_word(reply, 3, user, sizeof user);
    copy_word(reply, 4, host, sizeof host);
    const char *start = text_at(reply.end[3], 3);
    const char *colon = strchr(start, ':');
    size_t before = std::min(colon ? static_cast<size_t>(colon - start) : strlen(start), WHOIS_WORD_SIZE);
    char real_name[WHOIS_WORD_SIZE];
    snprintf(real_name, sizeof real_name, "%.*s %s", static_cast<int>(before), start, colon ? colon + 1 : "");
    file_under_current_channel();
    chat_printf("@C190------------------------------------");
    file_under_current_channel();
    chat_printf("@C187   %s (%s@%s) Real name: %s", nick, user, host, real_name);
}

static void whois_server(const Reply &reply)
{
    char server[WHOIS_WORD_SIZE], info[WHOIS_TEXT_SIZE];
    copy_word(reply, 3, server, sizeof server);
    str_copy(info, text_at(reply.end[2], 2), sizeof info);
    file_under_current_channel();
    chat_printf("@C187   Server: %s, %s", server, info);
}

static void whois_idle(const Reply &reply)
{
    char number[WORD_SIZE];
    copy_word(reply, 3, number, sizeof number);
    int seconds = str_to_int(number);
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

static void topic(const Reply &reply)
{
    char text[WHOIS_TEXT_SIZE];
    str_copy(text, text_after_colon(reply.rest), sizeof text);
    char plain[WHOIS_TEXT_SIZE] = "";
    strip_color_codes(text, plain, sizeof plain);
    topic_output->value(plain);
}

// The channel stands behind w1, the channel-type character and a blank; the names
// behind the channel, its blank and the ':'.
static void names(const Reply &reply)
{
    const char *channel_end = read_word(text_at(reply.end[0], 3), current_channel, sizeof current_channel);
    const char *pos = text_at(channel_end, 2);
    for (;;) {
        while (*pos == ' ')
            pos++;
        if (*pos == '\0')
            break;
        char name[WORD_SIZE];
        pos = read_word(pos, name, sizeof name);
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

static void end_of_names()
{
    if (join_pending != 1)
        return;
    channel_browser->add(current_channel, nullptr);
    int line = channel_browser->size();
    channel_browser->select(line, 1);
    channel_browser->make_visible(line);
    join_pending = 0;
}

// While registering, the refused nick (w2) is offered again with "2"; afterwards the
// 433 answers the user's own "/nick", and the user decides.
static void nick_in_use(const Reply &reply)
{
    chat_printf("The nickname is already in use!");
    if (registered)
        return;
    char refused[WORD_SIZE];
    copy_word(reply, 2, refused, sizeof refused);
    irc_connection.send("NICK %s2\n", refused[0] != '\0' ? refused : my_nick);
}

void handle_numeric(const char *text)
{
    Reply reply = split_reply(text);
    const char *trailing = text_after_colon(reply.rest);
    switch (reply.code) {
    case 1:
        welcome(reply);
        chat_printf("     %s\n", trailing);
        break;
    case 2:
    case 3:
        chat_printf("     %s\n", trailing);
        break;
    case 4:
        chat_printf("     %s\n", reply.word[1]);
        break;
    case 251:
    case 255:
        chat_printf("@C140     %s\n", trailing);
        break;
    case 252:
    case 253:
    case 254:
        user_count(reply);
        break;
    case 301:
        chat_printf("@C150%s\n", reply.rest);
        break;
    case 311:
        whois_user(reply);
        break;
    case 312:
        whois_server(reply);
        break;
    case 313:
        file_under_current_channel();
        chat_printf("@C187   %s\n", trailing);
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
        chat_printf("@C187   Connected to: %s\n", text_after_colon(reply.end[0]));
        break;
    case 331:
        topic_output->value("");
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
        end_of_names();
        break;
    case 372:
        chat_printf("@C090        %s\n", trailing);
        break;
    case 375:
        chat_printf("@C090MOTD -> %s\n", trailing);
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
        chat_printf("%s\n", reply.rest);
        break;
    }
}
