// The server list window: servers.lst in three columns; a pick logs in.
#pragma once

class Fl_Widget;
class Fl_Window;

extern Fl_Window *server_list_window;
extern int server_column_widths[];

void select_server_cb(Fl_Widget *widget, void *data);
void server_list_cb(Fl_Widget *widget, void *data);
