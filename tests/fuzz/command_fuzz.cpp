// Fuzz target: arbitrary command lines, typed or passed by the dialogs, into handle_command
// and input_cb; every send must be exactly one well-formed line.
#include <FL/Fl_Input.H>

#include <sys/socket.h>

#include <string>

#include "client/chat_view.h"
#include "client/chat_view_widget.h"
#include "client/command.h"
#include "client/main_window.h"
#include "client/server_connection.h"
#include "colour_lines/ansi_browser.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_client_setup();
    return 0;
}

// A line that begins with "/" as the callers pass it; any other as typed and Enter pressed.
static void enter_line(const std::string &line)
{
    if (line[0] == '/') {
        handle_command(line.c_str());
        return;
    }
    command_input->value(line.c_str());
    command_input->position(command_input->size(), 0);
    input_cb(command_input, nullptr);
    if (command_input->size() != 0)
        fuzz_fail("command line not emptied after Enter", command_input->value());
}

// Pieces are separated by NUL, so a piece may hold LF and CR as pasted text does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_client_reset();
    if (irc_connection.descriptor <= 0)
        wire_open(SOCK_SEQPACKET);
    wire_check_packets();
    for (const std::string &line : split_input(data, size, '\0')) {
        int first_new = chat_browser->size() + 1;
        enter_line(line);
        wire_check_packets();
        check_chat_lines(first_new);
        check_client_state();
    }
    fuzz_client_reset();
    return 0;
}
