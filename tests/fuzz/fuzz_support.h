// Shared parts of the fuzz targets: the client's window built once, its state reset per
// input, a socket pair in place of the server, and the checks every target makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// An IRC line on the wire is at most 512 bytes with its LF.
constexpr size_t WIRE_LINE_MAX = 512;

// Reports a broken property and ends the run as a crash would.
[[noreturn]] void fuzz_fail(const char *what, const std::string &detail);

// Opens the display, builds and shows the main window, creates the user list and
// replaces the alerts; once per process.
void fuzz_client_setup();
// Puts the client back into the state it has after start-up, so inputs do not interact.
void fuzz_client_reset();

// Gives irc_connection one end of a fresh socket pair of the given type, that end non-blocking
// (SOCK_SEQPACKET keeps each send apart); the pair lasts until wire_close or the next wire_open.
void wire_open(int type);
void wire_close();
// The server's end of the open pair.
int wire_peer();

// Reads every packet waiting on the peer end, checks each is one well-formed line and
// returns them.
std::vector<std::string> wire_check_packets();
// Reads the byte stream waiting on the peer end into pending, checks each complete line
// and returns them; when whole_sends, nothing may be left without its LF.
std::vector<std::string> wire_check_stream(std::string &pending, bool whole_sends);
// One line as the client may send it: 1 to 512 bytes, one LF at the end, no CR or NUL.
void check_wire_line(const char *line, size_t length);

// Chat lines from first_line on: exactly one TAB, at most 999 characters, a channel
// column of at most 63.
void check_chat_lines(int first_line);
// The shared buffers are terminated within their size, the user list within its bounds,
// and the channel list still begins with the server pseudo-channel.
void check_client_state();
// Draws the chat view, user list and channel list offscreen, as the event loop would.
void draw_client_offscreen();

// The input split at a separator byte, each piece a NUL-terminated string.
std::vector<std::string> split_input(const uint8_t *data, size_t size, char separator);
