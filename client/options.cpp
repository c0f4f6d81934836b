// The command line: nickname, server, traffic log and usage text.
#include "client/options.h"

char my_nick[NAME_SIZE] = "tollix";
int log_traffic = 0;
const char usage_text[] =
    "-n nickname, -s server, -l log traffic to stdout, -h this help text. \n"
    " The default nickname and username is tollix.\n";

int options_read(int, char **, char *server, size_t server_size, FILE *)
{
    if (server_size > 0)
        server[0] = '\0';
    return -1;
}
