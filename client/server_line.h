// The handler of every line the server sends: PING, commands, CTCP, private messages.
#pragma once

void handle_server_line(char *line);
