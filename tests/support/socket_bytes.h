// Bytes in and out of a test's own end of a socket: write all, read what waits.
#pragma once

#include <string>

// Writes every byte, waiting while the socket is full; false on an error (a closed peer
// gives one, never SIGPIPE). A pipe's write end works as well.
bool write_all(int descriptor, const std::string &bytes);
// Every byte waiting on the socket now; returns at once.
std::string read_waiting(int descriptor);
// Reads until the bytes hold marker and an LF behind it, or until nothing arrives for
// timeout_ms or the stream ends; returns what was read.
std::string read_line_with(int descriptor, const std::string &marker, int timeout_ms);
