// The server's numeric replies: welcome, statistics, WHOIS, topic, names, MOTD, errors.
#pragma once

// text: the reply code, a blank and the reply's parameters.
void handle_numeric(const char *text);

// A new connection is not registered until its welcome reply arrives; login calls this.
void numeric_registration_reset();
