// Fuzz target: arbitrary texts and channels into add_chat_line, chat_printf and
// strip_color_codes, checking the chat line's shape and the stripped text's bounds.
#include <cstring>
#include <string>
#include <vector>

#include "client/chat_view.h"
#include "client/chat_view_widget.h"
#include "client/main_window.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"
#include "tests/fuzz/fuzz_support.h"

// Adds three lines to the chat view from each input, one by add_chat_line and two by chat_printf,
// and aborts through fuzz_fail when a result breaks a rule. After each line check_new_line looks
// at the last entry of chat_browser and demands an empty line_channel, which is why line_channel
// is filled again before the second line. The text then goes through strip_color_codes with two
// buffer sizes, and the browser is emptied for the next input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_client_setup();
    return 0;
}

static std::string channel_column_for(const std::string &channel)
{
    std::string cut = std::string(channel.c_str()).substr(0, CHANNEL_SIZE - 1);
    if (cut.empty())
        return SERVER_CHANNEL;
    std::string column;
    for (char c : cut)
        if (c != '\t')
            column += c;
    return column;
}

static void check_new_line(const std::string &channel)
{
    // Aborts if the line has no TAB, so the strchr below finds one.
    check_chat_lines(chat_browser->size());
    if (line_channel[0] != '\0')
        fuzz_fail("line_channel not emptied by the line", line_channel);
    const char *text = chat_browser->text(chat_browser->size());
    std::string column = strchr(text, '\t') + 1;
    if (column != channel_column_for(channel))
        fuzz_fail("chat line filed under another channel", text);
}

// Whether text is whole UTF-8 characters from U+0020 on, without DEL, the C1 controls,
// surrogates and overlong forms, decoded independently of the client's check.
static bool shown_utf8(const char *text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        int count = *p < 0x80 ? 1 : *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : *p >= 0xC0 ? 2 : 0;
        if (count == 0 || *p > 0xF4)
            return false;
        unsigned long code = count == 1 ? *p : *p & (0x7F >> count);
        for (int i = 1; i < count; i++) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (p[i] & 0x3F);
        }
        static const unsigned long least[] = {0, 0x20, 0xA0, 0x800, 0x10000};
        if (code < least[count] || code == 0x7F || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        p += count;
    }
    return true;
}

// The stripped text is appended behind what the buffer held, bounded by its size, and
// holds only whole characters that are shown: no control byte, nothing outside UTF-8.
static void check_strip(const std::string &source, size_t size)
{
    std::vector<char> buffer(size);
    str_copy(buffer.data(), "ab", size);
    size_t kept = strlen(buffer.data());
    strip_color_codes(source.c_str(), buffer.data(), size);
    const char *end = static_cast<const char *>(memchr(buffer.data(), '\0', size));
    if (end == nullptr)
        fuzz_fail("stripped text not terminated within its buffer", source);
    if (strncmp(buffer.data(), "ab", kept) != 0)
        fuzz_fail("strip_color_codes changed what the buffer held", buffer.data());
    if (!shown_utf8(buffer.data() + kept))
        fuzz_fail("control byte or invalid UTF-8 left by strip_color_codes", buffer.data());
    if (static_cast<size_t>(end - buffer.data()) - kept > strlen(source.c_str()))
        fuzz_fail("stripped text longer than its source", buffer.data());
}

// Input: a flags byte, then the line's channel, the current channel and the text,
// separated by NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    uint8_t flags = data[0];
    std::vector<std::string> parts = split_input(data + 1, size - 1, '\0');
    // Missing parts become empty strings and extra ones are dropped, so indexes 0 to 2 exist.
    parts.resize(3);
    mixed_view = flags & 1;
    font_large = (flags >> 1) & 1;
    font_medium = (flags >> 2) & 1;
    font_small = (flags >> 3) & 1;
    str_copy(current_channel, parts[1].c_str(), sizeof current_channel);
    const std::string &channel = parts[0];
    const char *text = parts[2].c_str();

    str_copy(line_channel, channel.c_str(), sizeof line_channel);
    add_chat_line(text);
    check_new_line(channel);
    str_copy(line_channel, channel.c_str(), sizeof line_channel);
    chat_printf("%s", text);
    check_new_line(channel);
    // line_channel is still empty here, so the line belongs to SERVER_CHANNEL although its text
    // names a channel.
    chat_printf("@C4<%s> %s\n", channel.c_str(), text);
    check_new_line("");

    check_strip(parts[2], strlen(text) + 1);
    // The high four flag bits choose a size from 1 to 76; flags 0x35 give 1 + 3 * 5 = 16.
    check_strip(parts[2], 1 + (flags >> 4) * 5);
    chat_browser->clear();
    return 0;
}
