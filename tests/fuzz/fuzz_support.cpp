// Shared parts of the fuzz targets: window set-up, state reset, the wire and the checks.
#include "tests/fuzz/fuzz_support.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/x.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

#include "client/chat_view.h"
#include "client/main_window.h"
#include "client/chat_view_widget.h"
#include "client/nick_list.h"
#include "client/numeric_reply.h"
#include "client/options.h"
#include "client/server_connection.h"
#include "client/server_line.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"
#include "tests/support/offscreen.h"
#include "tests/support/wire_pair.h"

// A chat line: text, one TAB and the channel, 999 characters at most.
constexpr size_t CHAT_LINE_MAX = 999;
// A user-list line: "@C180", "@C60" and a nick of at most NICK_SIZE - 1 characters.
constexpr size_t USER_LINE_MAX = 5 + 4 + NICK_SIZE - 1;

// Empty until wire_open has run. wire_peer, wire_check_packets and wire_check_stream use it
// without a test, so a target has to open the pair before it calls them.
static std::optional<WirePair> wire;
// Taken before libFuzzer may close standard error to silence the client.
static const int report_descriptor = dup(2);

void fuzz_fail(const char *what, const std::string &detail)
{
    std::string shown;
    // Taken as unsigned so that bytes from 0x80 up stay positive. With a signed char, 0xff would
    // widen to a negative int and print as ffffffff, which the 8-byte buffer would cut off.
    for (unsigned char c : detail) {
        char escaped[8];
        if (c >= 0x20 && c < 0x7f)
            shown += static_cast<char>(c);
        else {
            snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    // Written straight to the descriptor: abort does not flush stdio buffers, so a buffered report
    // could be lost.
    dprintf(report_descriptor, "\nFUZZ CHECK FAILED: %s\n  [%s]\n", what, shown.c_str());
    abort();
}

static void quiet_alert(const char *) {}

void fuzz_client_setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    fl_open_display();
    // A target that wants its own handler sets it after this call, as the receive target does with
    // recording_handler.
    irc_connection.set_line_handler(handle_server_line);
    connection_alert = quiet_alert;
    main_window_build();
    main_window->show();
    Fl::check();
    // Comes after main_window_build because the list is built on user_browser.
    nick_list = new NickList(user_browser);
}

// Leaves the socket pair, the line handler and the prompt hook alone. The command and server line
// targets rely on that: they open a new pair only when the descriptor is no longer set.
void fuzz_client_reset()
{
    chat_browser->clear();
    chat_browser->textsize(FL_NORMAL_SIZE);
    user_browser->clear();
    nick_list->clear();
    channel_browser->clear();
    channel_browser->add(SERVER_CHANNEL, nullptr);
    topic_output->value("");
    current_channel[0] = '\0';
    line_channel[0] = '\0';
    selected_nick[0] = '\0';
    str_copy(my_nick, "tollix", sizeof my_nick);
    join_pending = 0;
    numeric_registration_reset();
    mixed_view = 0;
    font_large = font_medium = font_small = 0;
    log_traffic = 0;
}

// The type decides which check fits: wire_check_packets takes each read as one send and needs
// SOCK_SEQPACKET, while wire_check_stream looks for the LFs itself and suits SOCK_STREAM.
void wire_open(int type)
{
    wire.reset();
    wire.emplace(type);
    // The callback reads until nothing waits; a prompt's nested pass may find nothing.
    wire->nonblocking_client();
}

void wire_close()
{
    wire.reset();
}

int wire_peer()
{
    return wire->peer();
}

void check_wire_line(const char *line, size_t length)
{
    std::string text(line, length);
    // Has to come first: with a length of 0, line[length - 1] below would read before the buffer.
    if (length == 0)
        fuzz_fail("empty send", text);
    // The length includes the LF, so 511 characters and the LF pass, and 512 characters and the LF
    // fail.
    if (length > WIRE_LINE_MAX)
        fuzz_fail("line longer than 512 bytes on the wire", text);
    if (line[length - 1] != '\n')
        fuzz_fail("send does not end in LF", text);
    // The search leaves out the last byte, which is the allowed LF. "QUIT\n" passes, while
    // "A\nB\n" is searched over 3 bytes and fails on the LF at index 1.
    if (memchr(line, '\n', length - 1) != nullptr)
        fuzz_fail("LF inside a sent line: a second command", text);
    if (memchr(line, '\r', length) != nullptr)
        fuzz_fail("CR in a sent line", text);
    if (memchr(line, '\0', length) != nullptr)
        fuzz_fail("NUL in a sent line", text);
}

std::vector<std::string> wire_check_packets()
{
    std::vector<std::string> packets = wire->read_packets();
    // Passed with its size, so a NUL inside a packet reaches the check instead of ending the text
    // early.
    for (const std::string &packet : packets)
        check_wire_line(packet.data(), packet.size());
    return packets;
}

std::vector<std::string> wire_check_stream(std::string &pending, bool whole_sends)
{
    pending += wire->read_all();
    std::vector<std::string> lines;
    size_t start = 0;
    size_t end;
    // With "PING a\nPO" pending, one line of 7 bytes is checked and returned, start moves to 7,
    // and the erase below leaves "PO" for the next call.
    while ((end = pending.find('\n', start)) != std::string::npos) {
        check_wire_line(pending.data() + start, end + 1 - start);
        lines.push_back(pending.substr(start, end + 1 - start));
        start = end + 1;
    }
    pending.erase(0, start);
    // A rest this long without an LF can no longer become a valid line, so it fails now instead of
    // growing from call to call.
    if (pending.size() > WIRE_LINE_MAX)
        fuzz_fail("line longer than 512 bytes on the wire", pending);
    if (whole_sends && !pending.empty())
        fuzz_fail("send without its LF", pending);
    return lines;
}

// Callers take first_line as size() + 1 before a step, so a step that adds nothing checks nothing;
// 1 checks the whole view.
void check_chat_lines(int first_line)
{
    for (int n = first_line; n <= chat_browser->size(); n++) {
        const char *text = chat_browser->text(n);
        if (text == nullptr)
            fuzz_fail("chat line without text", "");
        size_t length = strlen(text);
        const char *tab = strchr(text, '\t');
        // The second search starts behind the first TAB, so "a\tb\tc" fails just as a line without
        // a TAB does.
        if (tab == nullptr || strchr(tab + 1, '\t') != nullptr)
            fuzz_fail("chat line without exactly one TAB", text);
        if (length > CHAT_LINE_MAX)
            fuzz_fail("chat line longer than 999 characters", text);
        if (strlen(tab + 1) >= CHANNEL_SIZE)
            fuzz_fail("channel column longer than a channel name", text);
    }
}

// memchr stops at size, where strlen would run on past a buffer that has lost its terminator.
static void check_terminated(const char *buffer, size_t size, const char *name)
{
    if (memchr(buffer, '\0', size) == nullptr)
        fuzz_fail("buffer not terminated within its size", name);
}

void check_client_state()
{
    check_terminated(my_nick, sizeof my_nick, "my_nick");
    check_terminated(current_channel, sizeof current_channel, "current_channel");
    check_terminated(line_channel, sizeof line_channel, "line_channel");
    check_terminated(selected_nick, sizeof selected_nick, "selected_nick");
    // Checked before the loop below uses the count as its index limit. A full list, with the count
    // equal to the capacity, is valid.
    if (nick_list->entry_count < 0 || nick_list->entry_count > NICK_LIST_CAPACITY)
        fuzz_fail("user list count out of bounds", std::to_string(nick_list->entry_count));
    for (int i = 0; i < nick_list->entry_count; i++)
        check_terminated(nick_list->entries[i].nick, NICK_SIZE, "NickEntry::nick");
    for (int n = 1; n <= user_browser->size(); n++)
        if (strlen(user_browser->text(n)) > USER_LINE_MAX)
            fuzz_fail("user list line too long", user_browser->text(n));
    // The size is tested first, so strcmp is not reached with an empty list.
    if (channel_browser->size() < 1 || strcmp(channel_browser->text(1), SERVER_CHANNEL) != 0)
        fuzz_fail("channel list lost the server pseudo-channel", "");
    for (int n = 2; n <= channel_browser->size(); n++)
        if (strlen(channel_browser->text(n)) >= CHANNEL_SIZE)
            fuzz_fail("channel list line longer than a channel name", channel_browser->text(n));
}

void draw_client_offscreen()
{
    draw_offscreen_unread(main_window->w(), main_window->h(),
                          [](Fl_Image_Surface &surface) { surface.draw(main_window); });
}

std::vector<std::string> split_input(const uint8_t *data, size_t size, char separator)
{
    // Starts with one empty piece, so the result is never empty: no input gives one empty piece,
    // "a\n\nb" split at LF gives "a", "" and "b", and a separator at the end adds an empty last
    // piece.
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; i++) {
        // The cast puts both sides in the same type; without it, a byte of 0xff would be 255 and
        // never equal a separator of '\xff' where char is signed.
        if (static_cast<char>(data[i]) == separator)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    return pieces;
}
