// Start-up: options, registration when a server was named, the main window, the event loop.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>

#include "client/chat_view.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/options.h"
#include "client/private_prompt.h"
#include "client/server_connection.h"
#include "client/server_line.h"
#include "colour_lines/ansi_browser.h"

// The port of a server named on the command line.
constexpr unsigned short IRC_PORT = 6667;

int main(int argc, char **argv)
{
    keep_descriptor_zero_taken();
    irc_connection.set_line_handler(handle_server_line);
    char server[SERVER_NAME_SIZE] = "";
    int status = options_read(argc, argv, server, sizeof server, stderr);
    if (status >= 0)
        return status;
    // Line by line, so a pipe sees the traffic log live and a killed client loses none.
    if (log_traffic)
        setvbuf(stdout, nullptr, _IOLBF, 0);
    if (server[0] != '\0')
        login(server, IRC_PORT, my_nick);
    font_large = font_medium = font_small = 0;
    main_window_build();
    main_window->show();
    nick_list = new NickList(user_browser);
    watch_typing();
    return Fl::run();
}
