// The handler of every line the server sends: PING, commands, CTCP, private messages.
#pragma once

void handle_server_line(char *line);

// Asks the user for the answer to a private message; returns the answer or null when
// cancelled or when another modal box is open. fl_input in the program, replaced by tests.
extern const char *(*private_prompt)(const char *text);
