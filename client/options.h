// The command line: nickname, server, traffic log and usage text.
#pragma once

#include <cstddef>
#include <cstdio>

#include "client/irc_limits.h"

// The own nickname, "tollix" until -n, the user settings or the server change it.
extern char my_nick[NICK_SIZE];
// 1 after -l: every line sent and received is copied to standard output.
extern int log_traffic;
// The usage text of -h, written to standard error.
extern const char usage_text[];

// Reads the options from argv[1] on. The server name of -s goes into server (server_size
// bytes). Returns -1 when start-up goes on, else the exit status (0 after -h, 1 after an
// unrecognised option), with its message already written to err.
int options_read(int argc, char **argv, char *server, size_t server_size, FILE *err);
