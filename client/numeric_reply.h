// The server's numeric replies: welcome, statistics, WHOIS, topic, names, MOTD, errors.
#pragma once

struct IrcMessage;

// A reply from a server: its command is the reply code.
void handle_numeric(const IrcMessage &reply);

// A new connection is not registered until its welcome reply arrives; login calls this.
void numeric_registration_reset();
