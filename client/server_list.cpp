// The server list window: servers.lst in three columns; a pick logs in.
#include "client/server_list.h"

#include <FL/Fl_Window.H>

Fl_Window *server_list_window;
int server_column_widths[] = {240, 120, 0};

void select_server_cb(Fl_Widget *, void *) {}
void server_list_cb(Fl_Widget *, void *) {}
