// The command line: nickname, server, traffic log and usage text.
#include "client/options.h"

#include <cctype>

#include "client/str_copy.h"

char my_nick[NICK_SIZE] = "tollix";
int log_traffic = 0;
const char usage_text[] =
    "-n nickname, -s server, -l log traffic to stdout, -h this help text. \n"
    " The default nickname and username is tollix.\n";

// The one character of an argument that counts; an empty argument has none (0).
static char option_letter(const char *argument)
{
    if (argument[0] == '\0')
        return '\0';
    return argument[1];
}

int options_read(int argc, char **argv, char *server, size_t server_size, FILE *err)
{
    if (server_size > 0)
        server[0] = '\0';
    for (int i = 1; i < argc; i++) {
        char letter = option_letter(argv[i]);
        switch (tolower((unsigned char)letter)) {
        case 'c':
            break;
        case 'h':
            fputs(usage_text, err);
            return 0;
        case 'l':
            log_traffic = 1;
            break;
        case 'n':
            // A value option given last has no value: it is ignored.
            if (i + 1 < argc)
                str_copy(my_nick, argv[++i], sizeof my_nick);
            break;
        case 's':
            if (i + 1 < argc)
                str_copy(server, argv[++i], server_size);
            break;
        default:
            fprintf(err, "Unrecognized option -%c ?\n", letter);
            return 1;
        }
    }
    return -1;
}
