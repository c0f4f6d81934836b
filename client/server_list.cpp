// The server list window: servers.lst in three columns; a pick logs in.
#include "client/server_list.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstring>

#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "client/window_close.h"
#include "colour_lines/ansi_browser.h"

// Shows the lines of servers.lst in a window and turns a picked one into a login. The browser
// calls back for mouse and key events alike, so server_list_cb first filters the event, then
// copies host and port out of the selected line before it closes the window. The login is only
// queued there and runs after the callback has returned.
Fl_Window *server_list_window;
// The 0 ends the list: the third column takes the width that is left. The browser keeps a pointer
// to this array, so it must outlive the window.
int server_column_widths[] = {240, 120, 0};

namespace {

bool is_enter(int key)
{
    return key == FL_Enter || key == FL_KP_Enter;
}

// The toolkit's line list ignores Enter; here Enter calls back as a click's release does.
class ServerBrowser : public AnsiBrowser {
public:
    using AnsiBrowser::AnsiBrowser;
    int handle(int event) override
    {
        if (event == FL_KEYBOARD && is_enter(Fl::event_key())) {
            // Fl::event() is still FL_KEYBOARD during this call, which lets picks_server_line
            // accept it.
            do_callback();
            return 1;
        }
        return AnsiBrowser::handle(event);
    }
};

void close_server_list(Fl_Window *window)
{
    if (window == nullptr)
        return;
    // With two lists open the pointer names the newer one, so closing the older must not clear it.
    if (server_list_window == window)
        server_list_window = nullptr;
    close_window_for_good(window);
}

bool picks_server_line(int event, int key)
{
    return event == FL_RELEASE || (event == FL_KEYBOARD && is_enter(key));
}

// Escape and the frame's close.
void server_list_window_cb(Fl_Widget *widget, void *)
{
    close_server_list(widget->as_window());
}

}  // namespace

void split_server_line(const char *line, char host[SERVER_FIELD_SIZE], char port[SERVER_FIELD_SIZE])
{
    memset(host, 0, SERVER_FIELD_SIZE);
    memset(port, 0, SERVER_FIELD_SIZE);
    const char *first_comma = strchr(line, ',');
    if (!first_comma)
        return;
    // "alpha,6667,Home" gives host "alpha" and port "6667"; the rest is ignored.
    str_copy_n(host, line, (size_t)(first_comma - line), SERVER_FIELD_SIZE);
    const char *port_text = first_comma + 1;
    str_copy_n(port, port_text, strcspn(port_text, ","), SERVER_FIELD_SIZE);
}

void select_server_cb(Fl_Widget *, void *)
{
    server_list_window = new Fl_Window(600, 400, "Please select Server");
    server_list_window->callback(server_list_window_cb);
    AnsiBrowser *browser = new ServerBrowser(10, 10, 590, 390, "Please select Server");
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
    if (!picks_server_line(Fl::event(), Fl::event_key()))
        return;
    Fl_Browser *browser = static_cast<Fl_Browser *>(widget);
    int line = browser->value();
    if (line == 0)
        return;
    char host[SERVER_FIELD_SIZE];
    char port[SERVER_FIELD_SIZE];
    split_server_line(browser->text(line), host, port);
    // The list is gone before the connect runs the event loop: see login_later.
    close_server_list(browser->window());
    // A line without a ',' or starting with one leaves host empty: the list closes, but no login
    // follows.
    if (host[0] != '\0')
        login_later(host, (unsigned short)str_to_int(port), my_nick);
}
