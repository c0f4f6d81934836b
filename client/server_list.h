// The server list window: servers.lst in three columns; a pick logs in.
#pragma once

#include <cstddef>

class Fl_Widget;
class Fl_Window;

// A host or port field of a picked line is taken up to 255 characters.
constexpr size_t SERVER_FIELD_SIZE = 256;

// The newest server list that is still open; null when there is none.
extern Fl_Window *server_list_window;
extern int server_column_widths[];

// Splits a servers.lst line: the host before the first ',', the port text from there to
// the next ',' or the end; both empty when the line has no ','.
void split_server_line(const char *line, char host[SERVER_FIELD_SIZE], char port[SERVER_FIELD_SIZE]);

void select_server_cb(Fl_Widget *widget, void *data);
// A click's release or Enter in the list is a pick: it closes the list it was made in,
// then logs in to the selected line's host and port. The arrow keys call back too and
// only move the selection.
void server_list_cb(Fl_Widget *widget, void *data);
