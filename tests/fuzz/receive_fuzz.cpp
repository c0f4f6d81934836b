// Fuzz target: arbitrary bytes from the server over a socket pair, delivered in read sizes
// chosen by the input, through the descriptor callback and the receive path into the line
// handler; a private message's prompt runs a nested callback as the modal prompt's loop does.
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/chat_view.h"
#include "client/chat_view_widget.h"
#include "client/main_window.h"
#include "client/server_connection.h"
#include "client/private_prompt.h"
#include "client/server_line.h"
#include "colour_lines/ansi_browser.h"
#include "tests/fuzz/fuzz_support.h"

// Reads of the same stream; a stream that stops moving is a stuck receive buffer.
constexpr int MAX_RECEIVES = 100000;
constexpr int MAX_IDLE_RECEIVES = 100;

static const uint8_t *stream;
static size_t stream_size;
static size_t stream_pos;
static uint32_t chunk_seed;
static std::vector<std::string> delivered;
static std::string sent;
static int prompt_open;
static unsigned prompt_turn;
// Every other answer holds a line break, as a paste into the prompt may: its second line
// must never reach the server as a command of its own.
static const char ANSWER_TAIL[] = "QUIT :the answer's second line";
static const std::string TWO_LINE_ANSWER = std::string("ok\r\n") + ANSWER_TAIL;

static uint32_t next_random()
{
    chunk_seed ^= chunk_seed << 13;
    chunk_seed ^= chunk_seed >> 17;
    chunk_seed ^= chunk_seed << 5;
    return chunk_seed;
}

// Mostly small reads, some around the buffer's 2048 bytes, some larger than it.
static size_t next_chunk_size()
{
    uint32_t r = next_random();
    switch (r % 8) {
    case 0: case 1: case 2: case 3: return 1 + (r >> 3) % 16;
    case 4: case 5: return 1 + (r >> 3) % 512;
    case 6: return 2040 + (r >> 3) % 16;
    default: return 1 + (r >> 3) % 3000;
    }
}

static void feed_chunk()
{
    if (stream_pos >= stream_size)
        return;
    size_t length = std::min(next_chunk_size(), stream_size - stream_pos);
    ssize_t written = send(wire_peer(), stream + stream_pos, length, MSG_DONTWAIT);
    if (written > 0)
        stream_pos += static_cast<size_t>(written);
}

static void receive_once()
{
    int descriptor = irc_connection.descriptor;
    int first_new = chat_browser->size() + 1;
    socket_ready_cb(descriptor, &irc_connection);
    if (irc_connection.descriptor != descriptor)
        fuzz_fail("the connection ended on bytes from the server", "");
    for (const std::string &line : wire_check_stream(sent, true))
        if (line.compare(0, strlen(ANSWER_TAIL), ANSWER_TAIL) == 0)
            fuzz_fail("a line break in the answer sent a second command", line);
    check_chat_lines(first_new);
    check_client_state();
}

static void recording_handler(char *line)
{
    delivered.emplace_back(line);
    handle_server_line(line);
}

static const char *answer_prompt(const char *)
{
    if (prompt_open)
        return nullptr;
    prompt_open = 1;
    feed_chunk();
    receive_once();
    prompt_open = 0;
    return prompt_turn++ % 2 == 0 ? TWO_LINE_ANSWER.c_str() : "ok";
}

// The lines the handler must see: cut at LF, a CR before the LF dropped, the text ending
// at a NUL; a line that fills the 2048-byte buffer without an LF is dropped whole.
static std::vector<std::string> expected_lines(const uint8_t *bytes, size_t size)
{
    std::vector<std::string> lines;
    std::string raw;
    bool overlong = false;
    for (size_t i = 0; i < size; i++) {
        char c = static_cast<char>(bytes[i]);
        if (c != '\n') {
            if (!overlong)
                raw += c;
            if (raw.size() == RECEIVE_BUFFER_SIZE) {
                overlong = true;
                raw.clear();
            }
            continue;
        }
        if (!overlong) {
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            lines.emplace_back(raw.c_str());
        }
        raw.clear();
        overlong = false;
    }
    return lines;
}

static int bytes_waiting()
{
    int waiting = 0;
    ioctl(irc_connection.descriptor, FIONREAD, &waiting);
    return waiting;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_client_setup();
    irc_connection.set_line_handler(recording_handler);
    private_prompt = answer_prompt;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz_client_reset();
    wire_open(SOCK_STREAM);
    sent.clear();
    delivered.clear();
    prompt_turn = 0;
    chunk_seed = 0x9e3779b9u ^ data[0];
    stream = data + 1;
    stream_size = size - 1;
    stream_pos = 0;
    for (int i = 0; i < MAX_RECEIVES && stream_pos < stream_size; i++) {
        feed_chunk();
        receive_once();
    }
    for (int i = 0; i < MAX_IDLE_RECEIVES && bytes_waiting() > 0; i++)
        receive_once();
    std::vector<std::string> expected = expected_lines(stream, stream_size);
    if (delivered.size() != expected.size())
        fuzz_fail("lines handed on", std::to_string(delivered.size()) + " instead of " +
                                         std::to_string(expected.size()));
    for (size_t i = 0; i < expected.size(); i++)
        if (delivered[i] != expected[i])
            fuzz_fail("line handed on differs from the line sent", delivered[i]);
    draw_client_offscreen();
    fuzz_client_reset();
    wire_close();
    std::vector<std::string>().swap(delivered);
    std::string().swap(sent);
    return 0;
}
