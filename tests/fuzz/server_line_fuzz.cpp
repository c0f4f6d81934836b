// Fuzz target: arbitrary server lines into handle_server_line, the client's state kept
// from line to line, the prompt answered in turn while later lines keep arriving, and the
// user's commands and list picks in between.
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/actions.h"
#include "client/chat_view.h"
#include "client/chat_view_widget.h"
#include "client/command.h"
#include "client/main_window.h"
#include "client/server_connection.h"
#include "client/private_prompt.h"
#include "client/server_line.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"
#include "tests/fuzz/fuzz_support.h"

// A received line is at most 2047 characters.
constexpr size_t LINE_MAX = RECEIVE_BUFFER_SIZE - 1;
// Lines that arrive and are handled while one prompt is open.
constexpr int LINES_DURING_PROMPT = 3;

static std::vector<std::string> lines;
static size_t next_line;
static int prompt_open;
static unsigned prompt_turn;

// The user's part, interleaved with the server's: "\x7f" and a letter and a line number
// picks a line of the channel list ("c") or the user list ("u", then the user actions).
static void user_action(const char *text)
{
    int line = str_to_int(text + 2);
    if (text[1] == 'c') {
        channel_browser->select(line);
        channel_select_cb(channel_browser, nullptr);
    } else if (text[1] == 'u') {
        user_browser->select(line);
        whois_cb(nullptr, nullptr);
        ctcp_version_cb(nullptr, nullptr);
        kick_cb(nullptr, nullptr);
        op_cb(nullptr, nullptr);
    }
}

static void handle_next_line()
{
    const char *text = lines[next_line++].c_str();
    // A line that begins with "/" is a command the user typed, "\x7f" a pick in a list.
    if (text[0] == '/' || text[0] == '\x7f') {
        int first_new = chat_browser->size() + 1;
        if (text[0] == '/')
            handle_command(text);
        else
            user_action(text);
        wire_check_packets();
        check_chat_lines(first_new);
        check_client_state();
        return;
    }
    size_t length = strnlen(text, LINE_MAX);
    // Exactly as long as the line, so a read past its end is caught.
    char *line = static_cast<char *>(malloc(length + 1));
    memcpy(line, text, length);
    line[length] = '\0';
    int first_new = chat_browser->size() + 1;
    bool ping = strncmp(line, "PING", 4) == 0;
    bool dropped = !ping && line[0] != ':' && strchr(line, ':') == nullptr;
    handle_server_line(line);
    free(line);
    std::vector<std::string> sent = wire_check_packets();
    check_chat_lines(first_new);
    check_client_state();
    // Every PING is answered with one PONG; a line without prefix and colon is dropped.
    if (ping && (sent.size() != 1 || sent[0].compare(0, 6, "PONG :") != 0))
        fuzz_fail("PING not answered with exactly one PONG", text);
    if (dropped && (!sent.empty() || chat_browser->size() >= first_new))
        fuzz_fail("a line without prefix and colon was not dropped", text);
}

static const char *answer_prompt(const char *text)
{
    if (text == nullptr || strnlen(text, PROMPT_BOX_SIZE) == PROMPT_BOX_SIZE)
        fuzz_fail("prompt text missing or over its storage", text ? text : "");
    if (prompt_open)
        return nullptr;  // as fl_input does while another box is open
    prompt_open = 1;
    for (int i = 0; i < LINES_DURING_PROMPT && next_line < lines.size(); i++)
        handle_next_line();
    prompt_open = 0;
    static const std::string long_answer(700, 'x');
    switch (prompt_turn++ % 4) {
    case 0: return "fine,\r\nthanks\nQUIT :a line break in the answer";  // as a paste may hold
    case 1: return "";
    case 2: return nullptr;
    default: return long_answer.c_str();
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_client_setup();
    private_prompt = answer_prompt;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_client_reset();
    if (irc_connection.descriptor <= 0)
        wire_open(SOCK_SEQPACKET);
    wire_check_packets();
    prompt_turn = 0;
    lines = split_input(data, size, '\n');
    next_line = 0;
    while (next_line < lines.size())
        handle_next_line();
    draw_client_offscreen();
    check_chat_lines(1);
    fuzz_client_reset();
    std::vector<std::string>().swap(lines);
    return 0;
}
