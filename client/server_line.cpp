// The handler of every line the server sends: PING, commands, CTCP, private messages.
#include "client/server_line.h"

#include <FL/fl_ask.H>

static const char *prompt_box(const char *text)
{
    return fl_input("%s", nullptr, text);
}

const char *(*private_prompt)(const char *text) = prompt_box;

void handle_server_line(char *) {}
