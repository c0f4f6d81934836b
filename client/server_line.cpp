// The handler of every line the server sends: PING, commands, CTCP, private messages.
#include "client/server_line.h"

#include <FL/Fl_Multiline_Output.H>
#include <FL/fl_ask.H>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "client/chat_view.h"
#include "client/command.h"
#include "client/line_words.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/numeric_reply.h"
#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"

// Storage for the words of one line, terminator included; longer words are cut.
constexpr size_t NICK_SIZE = 100;        // the sender's nick
constexpr size_t SHORT_WORD_SIZE = 100;  // PRIVMSG target, PING token, MODE argument
constexpr size_t LONG_WORD_SIZE = 500;   // KICK victim, new nick, CTCP TIME text, prompt
constexpr size_t MESSAGE_SIZE = 1024;    // a channel message's text: 1023 characters
constexpr size_t CTCP_REPLY_SIZE = 1024; // the reply command of a CTCP request
constexpr size_t ANSWER_SIZE = 500;      // "/msg nick answer": 499 characters

static const char *prompt_box(const char *text)
{
    return fl_input("%s", nullptr, text);
}

const char *(*private_prompt)(const char *text) = prompt_box;

// The prompt runs the event loop, so a private message can arrive while it is open.
static bool prompt_open = false;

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
    char token[SHORT_WORD_SIZE];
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

// text begins with 0x01; its last character is dropped in place as the closing 0x01.
static void on_ctcp(const char *nick, char *text)
{
    size_t length = strlen(text);
    text[length - 1] = '\0';
    const char *ctcp = text_at(text, 1);
    char reply[CTCP_REPLY_SIZE];
    if (strcmp(ctcp, "VERSION") == 0) {
        snprintf(reply, sizeof reply, "/notice %s \x01 VERSION Tollix 1.0 DOS \x01", nick);
        handle_command(reply);
        chat_printf("@C4[ctcp VERSION from %s] reply sent...", nick);
    } else if (strcmp(ctcp, "TIME") == 0) {
        char now[LONG_WORD_SIZE];
        time_t seconds = time(nullptr);
        struct tm local;
        localtime_r(&seconds, &local);
        strftime(now, sizeof now, "%a %b %e %H:%M:%S %Y", &local);
        snprintf(reply, sizeof reply, "/notice %s \x01TIME %s \x01", nick, now);
        handle_command(reply);
        chat_printf("@C4[ctcp TIME from %s] reply sent...", nick);
    } else if (strncmp(ctcp, "ACTION", 6) == 0) {
        const char *action = text_at(ctcp, 7);
        snprintf(reply, sizeof reply, "/notice %s \x01 ACTION %s \x01", nick, action);
        handle_command(reply);
        chat_printf("@C4[ctcp ACTION from %s %s] reply sent...", nick, action);
    } else {
        chat_printf("[ctcp(%s)] %s\n", nick, ctcp);
    }
}

// The prompt box draws the text behind a label's last lone "@" as a symbol, hiding it;
// "@@" shows one "@". A pair is never split by the cut.
static void escape_symbols(const char *text, char *dst, size_t size)
{
    size_t out = 0;
    for (; *text != '\0'; text++) {
        size_t needed = *text == '@' ? 2 : 1;
        if (out + needed > size - 1)
            break;
        dst[out++] = *text;
        if (needed == 2)
            dst[out++] = '@';
    }
    dst[out] = '\0';
}

// One prompt at a time: a message that arrives while one is open is shown only.
static void on_private_message(const char *nick, const char *text)
{
    char message[LONG_WORD_SIZE];
    snprintf(message, sizeof message, "Private message to you from:%s\n\n%s\nEnter answer or cancel.", nick, text);
    char prompt[LONG_WORD_SIZE];
    escape_symbols(message, prompt, sizeof prompt);
    line_channel[0] = '\0';
    chat_printf("@C60[msg(%s)] %s\n", nick, text);
    if (prompt_open)
        return;
    prompt_open = true;
    const char *answer = private_prompt(prompt);
    prompt_open = false;
    if (!answer)
        return;
    char command[ANSWER_SIZE];
    snprintf(command, sizeof command, "/msg %s %s", nick, answer);
    handle_command(command);
}

static void on_privmsg(const char *nick, char *command)
{
    char target[SHORT_WORD_SIZE];
    const char *target_end = read_word(text_at(command, 8), target, sizeof target);
    char *text = command + (text_at(target_end, 2) - command);
    str_copy(line_channel, target, sizeof line_channel);
    if (text[0] == '\x01') {
        on_ctcp(nick, text);
    } else if (!is_my_nick(target)) {
        char message[MESSAGE_SIZE];
        str_copy(message, text, sizeof message);
        chat_printf("<%s> %s\n", nick, message);
    } else {
        on_private_message(nick, text);
    }
}

static void on_notice(const char *nick, char *command)
{
    const char *target_end = word_end(text_at(command, 7));
    chat_printf("[notice(%s)] %s\n", nick, text_at(target_end, 2));
}

static void on_join(const char *nick, char *command)
{
    if (is_my_nick(nick))
        return;
    nick_list->add(nick);
    chat_printf("@C88%s enters %s.\n", nick, text_at(command, 4));
    nick_list->refresh();
}

// The client itself has left its channel: no current channel, users or topic.
static void leave_current_channel()
{
    current_channel[0] = '\0';
    nick_list->clear();
    topic_output->value("");
}

static void on_kick(const char *nick, char *command)
{
    const char *channel_end = word_end(text_at(command, 5));
    char victim[LONG_WORD_SIZE];
    const char *victim_end = read_word(after_blank(channel_end), victim, sizeof victim);
    const char *reason = after_blank(victim_end);
    if (is_my_nick(victim)) {
        chat_printf("@C2Just being kicked by %s: %s\n", nick, reason);
        leave_current_channel();
    } else {
        nick_list->remove(victim);
        chat_printf("@C2%s has just kicked %s: %s\n", nick, victim, reason);
    }
    nick_list->refresh();
}

static void on_quit(const char *nick, char *command)
{
    nick_list->remove(nick);
    chat_printf("@C223%s quit %s\n", nick, text_at(command, 4));
    nick_list->refresh();
}

static void on_part(const char *nick, char *command)
{
    nick_list->remove(nick);
    chat_printf("@C111%s parts %s.\n", nick, text_at(command, 4));
    if (is_my_nick(nick))
        leave_current_channel();
    nick_list->refresh();
}

// "NICK :new": the new nick begins two characters behind the command word's blank.
static void on_nick(const char *nick, char *command)
{
    char new_nick[LONG_WORD_SIZE];
    read_word(text_at(command, 6), new_nick, sizeof new_nick);
    chat_printf("@C128%s has changed nickname to %s\n", nick, new_nick);
    nick_list->rename(nick, new_nick);
    if (is_my_nick(nick))
        str_copy(my_nick, new_nick, sizeof my_nick);
    nick_list->refresh();
}

// "MODE target +o nick": sign, letter, one skipped character, then the argument.
static void on_mode(const char *nick, char *command)
{
    const char *modes = after_blank(word_end(text_at(command, 5)));
    char sign = modes[0];
    char letter = text_at(modes, 1)[0];
    char argument[SHORT_WORD_SIZE];
    read_word(text_at(modes, 3), argument, sizeof argument);
    if (letter == 'o' && sign == '+') {
        nick_list->set_op(argument);
        chat_printf("@C4%s with superpower %s.", nick, argument);
    } else if (letter == 'o') {
        nick_list->clear_op(argument);
        chat_printf("@C3%s removes superpowers a %s.", nick, argument);
    } else if (letter == 'v' && sign == '+') {
        nick_list->set_voice(argument);
        chat_printf("%s gives voice to %s.", nick, argument);
    } else if (letter == 'v') {
        nick_list->clear_voice(argument);
        chat_printf("%s silences %s.", nick, argument);
    }
    nick_list->refresh();
}

static void on_topic(const char *nick, char *command)
{
    const char *parameters = text_at(command, 6);
    topic_output->value(text_after_colon(parameters));
    chat_printf("@C223New topic by: %s", nick);
    chat_printf("%s %s\n", nick, parameters);
}

struct DispatchRow {
    const char *command;
    void (*handle)(const char *nick, char *command);
};

// Matched in this order over the letters of the name only, case-sensitively.
static const DispatchRow DISPATCH[] = {
    {"PRIVMSG", on_privmsg}, {"NOTICE", on_notice}, {"JOIN", on_join},
    {"KICK", on_kick},       {"QUIT", on_quit},     {"PART", on_part},
    {"NICK", on_nick},       {"MODE", on_mode},     {"TOPIC", on_topic},
};

static void handle_user_command(const char *nick, char *command)
{
    for (const DispatchRow &row : DISPATCH) {
        if (strncmp(command, row.command, strlen(row.command)) == 0) {
            row.handle(nick, command);
            return;
        }
    }
    chat_printf("%s %s\n", nick, command);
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
    char *prefix = line + 1;
    size_t prefix_length = strcspn(prefix, " ");
    char *command = text_at(prefix + prefix_length, 1);
    const char *bang = static_cast<const char *>(memchr(prefix, '!', prefix_length));
    if (!bang) {
        if (isdigit(static_cast<unsigned char>(command[0])))
            handle_numeric(command);
        else
            chat_printf("%s\n", command);
        return;
    }
    char nick[NICK_SIZE];
    str_copy_n(nick, prefix, static_cast<size_t>(bang - prefix), sizeof nick);
    handle_user_command(nick, command);
}
