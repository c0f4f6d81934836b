// The server's numeric replies: welcome, statistics, WHOIS, topic, names, MOTD, errors.
#include "client/numeric_reply.h"

void handle_numeric(const char *) {}
