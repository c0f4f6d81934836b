// Typed commands into protocol lines, and the command line's callback.
#pragma once

#include <cstddef>

class Fl_Widget;

// The command line's capacity: a long paste fits, and a message longer than one protocol
// line goes out in pieces. A longer line is cut at this size, with a note.
constexpr size_t COMMAND_LINE_SIZE = 4096;
// A command composed around such a line: "/msg ", a target and a blank in front of it.
constexpr size_t COMPOSED_COMMAND_SIZE = COMMAND_LINE_SIZE + 128;

// Sends the protocol line for a command line that begins with "/"; a message that does not
// fit one line goes out in several.
void handle_command(const char *line);

// The user asks for a new nick. While connected the server decides: the nick is asked for as
// "/nick" asks, and the server's answer changes my_nick; without a connection it is taken at once.
void request_nick_change(const char *nick);

// A line typed into the command line: a command, or a message to the current channel.
void submit_typed_line(const char *line);

void input_cb(Fl_Widget *widget, void *data);
