// The server list window: servers.lst in three columns; a pick logs in.
#include "client/server_list.h"

#include <FL/Fl_Window.H>

#include <cstring>

#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"

// Shows servers.lst in a browser window and turns the picked line into a login. select_server_cb
// builds the window and registers server_list_cb, which splits the line at its commas and hands
// host and port to login. server_list_window is the state they share.
Fl_Window *server_list_window;
// The 0 ends the widths, so the third column takes the room left over.
int server_column_widths[] = {240, 120, 0};

void split_server_line(const char *line, char host[SERVER_FIELD_SIZE], char port[SERVER_FIELD_SIZE])
{
    memset(host, 0, SERVER_FIELD_SIZE);
    memset(port, 0, SERVER_FIELD_SIZE);
    const char *first_comma = strchr(line, ',');
    if (!first_comma)
        return;
    str_copy_n(host, line, (size_t)(first_comma - line), SERVER_FIELD_SIZE);
    const char *port_text = first_comma + 1;
    // strcspn stops at a comma or the NUL: "a.net,6667,Home" and "a.net,6667" both give "6667".
    str_copy_n(port, port_text, strcspn(port_text, ","), SERVER_FIELD_SIZE);
}

void select_server_cb(Fl_Widget *, void *)
{
    server_list_window = new Fl_Window(600, 400, "Please select Server");
    AnsiBrowser *browser = new AnsiBrowser(10, 10, 590, 390, "Please select Server");
    browser->column_widths(server_column_widths);
    browser->column_char(',');
    browser->type(FL_HOLD_BROWSER);
    browser->load("servers.lst");
    browser->callback(server_list_cb);
    server_list_window->resizable(browser);
    server_list_window->end();
    server_list_window->show();
}

void server_list_cb(Fl_Widget *widget, void *)
{
    Fl_Browser *browser = static_cast<Fl_Browser *>(widget);
    int line = browser->value();
    // Browser lines count from 1; 0 means none is selected.
    if (line == 0)
        return;
    char host[SERVER_FIELD_SIZE];
    char port[SERVER_FIELD_SIZE];
    split_server_line(browser->text(line), host, port);
    // A line without a comma, or starting with one, skips the login but still closes the window.
    if (host[0] != '\0')
        login(host, (unsigned short)str_to_int(port), my_nick);
    // The newest list, not necessarily the one picked in; hidden after login returned.
    server_list_window->hide();
}
