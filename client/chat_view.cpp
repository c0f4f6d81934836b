// The chat view: chat lines with translated formatting codes, filed and filtered by channel.
#include "client/chat_view.h"

#include <FL/Fl_Multiline_Output.H>
#include <FL/fl_draw.H>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <cstdint>

#include "client/channel_mention.h"
#include "client/chat_view_widget.h"
#include "client/main_window.h"
#include "client/message_split.h"
#include "client/nick_list.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"

const char SERVER_CHANNEL[] = "#_ircserver_";

char line_channel[CHANNEL_SIZE];
char current_channel[CHANNEL_SIZE];
int mixed_view;
int font_large, font_medium, font_small;
int join_pending;
char print_buffer[PRINT_BUFFER_SIZE];

namespace {

// IRC colour number 0-15 to its SGR foreground code; the background code is 10 more.
constexpr int COLOUR_SGR[16] = {97, 30, 34, 32, 91, 31, 35, 33, 93, 92, 36, 96, 94, 95, 37, 97};
constexpr int COLOUR_COUNT = 16;
// ESC, "[", the digits of an int and "m".
constexpr size_t SGR_SIZE = 16;

bool is_formatting_code(unsigned char c)
{
    return c == 0x02 || c == 0x03 || c == 0x09 || c == 0x0B || c == 0x0F || c == 0x15 || c == 0x18 || c == 0x1F;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// One number of a colour code at p: one or two digits, a leading zero counting as one of them.
// Returns -1 and leaves p where it was when no digit stands there.
int read_colour_number(const char *text, size_t length, size_t &p)
{
    if (p >= length || !is_ascii_digit(text[p]))
        return -1;
    int number = text[p++] - '0';
    if (p < length && is_ascii_digit(text[p]))
        number = number * 10 + (text[p++] - '0');
    return number;
}

// A colour code without a digit behind it has no numbers and consumes nothing.
struct ColourCode {
    bool has_numbers;
    int foreground;
    int background;
    size_t end;  // where the text goes on behind the numbers
};

// The numbers behind a colour code whose first number starts at p; never reads past length.
// A comma is part of the code only when a digit follows it; without it the background is 1.
ColourCode parse_colour(const char *text, size_t length, size_t p)
{
    ColourCode code{false, -1, 1, p};
    code.foreground = read_colour_number(text, length, p);
    if (code.foreground < 0)
        return code;
    code.has_numbers = true;
    if (p + 1 < length && text[p] == ',' && is_ascii_digit(text[p + 1])) {
        p++;
        code.background = read_colour_number(text, length, p);
    }
    code.end = p;
    return code;
}

// Appends to a line up to a fixed limit; once a piece does not fit, nothing more is written.
struct LineWriter {
    char *out;
    size_t length;
    size_t limit;
    bool full;

    void put_text(const char *text, size_t count)
    {
        if (full)
            return;
        if (length + count > limit) {
            count = limit - length;
            full = true;
        }
        memcpy(out + length, text, count);
        length += count;
    }

    // ESC, "[", the digits and "m", written by hand: this runs for every code of every line,
    // and snprintf was the costliest step of a chat line.
    void put_sgr(unsigned number)
    {
        char digits[SGR_SIZE];
        size_t digit_count = 0;
        do {
            digits[digit_count++] = (char)('0' + number % 10);
            number /= 10;
        } while (number != 0);
        size_t count = digit_count + 3;
        if (full || length + count > limit) {
            full = true;
            return;
        }
        out[length++] = '\x1b';
        out[length++] = '[';
        while (digit_count > 0)
            out[length++] = digits[--digit_count];
        out[length++] = 'm';
    }
};

void put_colour(const ColourCode &code, LineWriter &writer)
{
    writer.put_sgr(0);
    if (!code.has_numbers)
        return;
    if (code.foreground >= 0 && code.foreground < COLOUR_COUNT)
        writer.put_sgr(COLOUR_SGR[code.foreground]);
    if (code.background >= 0 && code.background < COLOUR_COUNT)
        writer.put_sgr(COLOUR_SGR[code.background] + 10);
}

void translate(const char *text, size_t length, LineWriter &writer)
{
    size_t p = 0;
    while (p < length && !writer.full) {
        unsigned char c = (unsigned char)text[p];
        if (!is_formatting_code(c)) {
            size_t end = p;
            while (end < length && !is_formatting_code((unsigned char)text[end]))
                end++;
            writer.put_text(text + p, end - p);
            p = end;
            continue;
        }
        p++;
        switch (c) {
        case 0x02:
            writer.put_sgr(0);
            writer.put_sgr(1);
            writer.put_sgr(97);
            break;
        case 0x03:
        case 0x0B: {
            ColourCode code = parse_colour(text, length, p);
            put_colour(code, writer);
            p = code.end;
            break;
        }
        case 0x0F:
        case 0x1F:
            writer.put_sgr(0);
            break;
        case 0x15:
            writer.put_sgr(0);
            writer.put_sgr(4);
            break;
        case 0x18:
            writer.put_sgr(0);
            writer.put_sgr(7);
            break;
        default:  // TAB: removed
            break;
        }
    }
}

// The length of the character that text (of length bytes) starts with when the toolkit can
// show it: printable ASCII, or a valid UTF-8 sequence (no overlong form, no surrogate, at most
// U+10FFFF) that is not a C1 control. 0 for control bytes, DEL and bytes outside valid UTF-8.
size_t shown_character_length(const char *text, size_t length)
{
    const unsigned char *s = (const unsigned char *)text;
    unsigned char lead = s[0];
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    size_t count;
    unsigned char second_low = 0x80, second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        if (lead == 0xC2)
            second_low = 0xA0;  // U+0080 to U+009F are the C1 controls
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        if (lead == 0xE0)
            second_low = 0xA0;  // overlong below U+0800
        if (lead == 0xED)
            second_high = 0x9F;  // U+D800 to U+DFFF are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        if (lead == 0xF0)
            second_low = 0x90;  // overlong below U+10000
        if (lead == 0xF4)
            second_high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (length < count || s[1] < second_low || s[1] > second_high)
        return 0;
    for (size_t i = 2; i < count; i++)
        if (!is_utf8_continuation(s[i]))
            return 0;
    return count;
}

// The channel column: at most 63 characters, without TABs, so a line holds one TAB only.
size_t copy_channel_column(const char *channel, char (&column)[CHANNEL_SIZE])
{
    if (channel[0] == '\0')
        channel = SERVER_CHANNEL;
    size_t length = 0;
    for (size_t i = 0; channel[i] != '\0' && i < CHANNEL_SIZE - 1; i++)
        if (channel[i] != '\t')
            column[length++] = channel[i];
    column[length] = '\0';
    return length;
}

// The chat view's text size from the Format flags, a later flag overriding an earlier one.
void apply_font_flags()
{
    int size = 0;
    if (font_large)
        size = 24;
    if (font_medium)
        size = 16;
    if (font_small)
        size = 8;
    if (size != 0)
        chat_browser->textsize(size);
}

}  // namespace

namespace {

// lead, then the first length bytes of text translated, a TAB and the channel column.
// Returns where the TAB stands.
size_t build_line(const char *lead, const char *text, size_t length, const char *channel,
                  char (&line)[CHAT_LINE_SIZE])
{
    char column[CHANNEL_SIZE];
    size_t column_length = copy_channel_column(channel, column);
    LineWriter writer{line, 0, CHAT_LINE_SIZE - 1 - 1 - column_length, false};
    writer.put_text(lead, strlen(lead));
    translate(text, length, writer);
    size_t end = writer.length;
    line[end] = '\t';
    memcpy(line + end + 1, column, column_length);
    line[end + 1 + column_length] = '\0';
    return end;
}

// Whether a piece may end at p: not inside a UTF-8 character, a colour code's numbers or an
// escape sequence. *code_end and *escape_end carry where the last code and sequence end.
bool cut_allowed(const char *text, size_t length, size_t p, size_t *code_end, size_t *escape_end)
{
    if (p >= length)
        return true;
    return p >= *code_end && p >= *escape_end && !is_utf8_continuation((unsigned char)text[p]);
}

// Moves the scan over the byte at p, noting codes and sequences that begin there.
void scan_byte(const char *text, size_t length, size_t p, size_t *code_end, size_t *escape_end)
{
    unsigned char c = (unsigned char)text[p];
    if ((c == 0x03 || c == 0x0B) && p >= *code_end)
        *code_end = parse_colour(text, length, p + 1).end;
    if (c == 0x1B && p >= *escape_end && p + 1 < length && text[p + 1] == '[') {
        size_t q = p + 2;
        while (q < length && !((unsigned char)text[q] >= 0x40 && (unsigned char)text[q] <= 0x7E))
            q++;
        *escape_end = q < length ? q + 1 : length;
    }
}

// How wide each byte may be drawn at the view's size, plain or bold, whichever is wider,
// rounded up: a printable ASCII character its own width, ESC as 'W' to be safe, another
// control byte or DEL nothing, and a byte of a UTF-8 character more than a column, so that
// such text is measured for real.
const int *byte_widths(Fl_Font font, Fl_Fontsize size)
{
    static Fl_Font known_font = -1;
    static Fl_Fontsize known_size = -1;
    static int widths[0x100];
    if (font == known_font && size == known_size)
        return widths;
    for (int &width : widths)
        width = 0;
    for (Fl_Font f : {font, (Fl_Font)(font | FL_BOLD)}) {
        fl_font(f, size);
        for (char c = 0x20; c < 0x7F; c++)
            widths[(int)c] = std::max(widths[(int)c], (int)fl_width(&c, 1) + 1);
    }
    widths[0x1B] = widths[(int)'W'];
    for (int c = 0x80; c < 0x100; c++)
        widths[c] = CHAT_PIECE_WIDTH + 1;
    known_font = font;
    known_size = size;
    return widths;
}

// Whether the piece [start, end) with lead fits the view's first column.
bool piece_fits(const char *lead, const char *text, size_t start, size_t end)
{
    char line[CHAT_LINE_SIZE];
    size_t tab = build_line(lead, text + start, end - start, "", line);
    line[tab] = '\0';
    return ansi_drawn_width(line, '@', chat_browser->textfont(), chat_browser->textsize()) <= CHAT_PIECE_WIDTH;
}

// Text that cannot be drawn wider than the column: ASCII whose bytes' widths add up to no
// more (a colour code's digits count, though they draw nothing).
bool surely_fits(const char *text, size_t start, size_t end)
{
    const int *widths = byte_widths(chat_browser->textfont(), chat_browser->textsize());
    long drawn = 0;
    for (size_t p = start; p < end; p++)
        drawn += widths[(unsigned char)text[p]];
    return drawn <= CHAT_PIECE_WIDTH;
}

}  // namespace

void build_chat_line(const char *text, const char *channel, char (&line)[CHAT_LINE_SIZE])
{
    build_line("", text, strnlen(text, CHAT_TEXT_SIZE - 1), channel, line);
}

size_t chat_piece_end(const char *text, size_t start, size_t length, const char *lead)
{
    if (length - start <= CHAT_TEXT_SIZE - 1 && surely_fits(text, start, length))
        return length;
    // The places a piece may end, from the first character behind start to the byte limit.
    size_t limit = std::min(length, start + CHAT_TEXT_SIZE - 1);
    size_t code_end = 0, escape_end = 0;
    size_t ends[CHAT_TEXT_SIZE];
    size_t count = 0;
    for (size_t p = 0; p <= limit; p++) {
        if (p > start && cut_allowed(text, length, p, &code_end, &escape_end))
            ends[count++] = p;
        if (p < limit)
            scan_byte(text, length, p, &code_end, &escape_end);
    }
    if (count == 0)
        return limit;
    size_t end = ends[count - 1];
    if (end == length && surely_fits(text, start, end))
        return end;
    if (!piece_fits(lead, text, start, end)) {
        size_t low = 0, high = count - 1;  // ends[low] is taken to fit: one character always does
        while (low + 1 < high) {
            size_t middle = (low + high) / 2;
            if (piece_fits(lead, text, start, ends[middle]))
                low = middle;
            else
                high = middle;
        }
        end = ends[low];
    }
    if (end == length)
        return end;
    for (size_t p = end; p > start + 1 && p + CHAT_CUT_WINDOW > end; p--)
        if (text[p - 1] == ' ')
            return p;
    return end;
}

void chat_piece_lead(const char *text, size_t cut, char (&lead)[CHAT_LEAD_SIZE])
{
    size_t prefix = 0;
    if (text[0] == '@' && text[1] == 'C') {
        prefix = 2;
        while (prefix < cut && is_ascii_digit(text[prefix]))
            prefix++;
    }
    // Every formatting code starts with SGR 0: the state is the last code's translation and
    // the escape sequences behind it.
    size_t length = strlen(text);
    size_t last_code = SIZE_MAX, code_end = 0, escape_end = 0;
    for (size_t p = 0; p < cut; p++) {
        unsigned char c = (unsigned char)text[p];
        if (is_formatting_code(c) && c != 0x09 && p >= code_end && p >= escape_end)
            last_code = p;
        scan_byte(text, length, p, &code_end, &escape_end);
    }
    LineWriter writer{lead, 0, CHAT_LEAD_SIZE - 1, false};
    writer.put_text(text, prefix);
    size_t state_start = writer.length;
    size_t from = last_code == SIZE_MAX ? 0 : last_code;
    if (last_code != SIZE_MAX) {
        size_t code_length = (text[last_code] == 0x03 || text[last_code] == 0x0B)
                                 ? parse_colour(text, length, last_code + 1).end - last_code
                                 : 1;
        translate(text + last_code, code_length, writer);
        from = last_code + code_length;
    }
    escape_end = 0;
    for (size_t p = from; p < cut; p++) {
        if (text[p] != 0x1B || p < escape_end || p + 1 >= cut || text[p + 1] != '[')
            continue;
        size_t before = escape_end;
        scan_byte(text, length, p, &code_end, &escape_end);
        if (escape_end > before && escape_end <= cut)
            writer.put_text(text + p, escape_end - p);
    }
    if (writer.length == state_start && text[cut] == '@')
        writer.put_text("@.", 2);
    lead[writer.length] = '\0';
}

bool chat_line_shown(const char *line, const char *channel, const char *current, int mixed)
{
    bool server_view = strcmp(current, SERVER_CHANNEL) == 0;
    if (channel[0] == '\0' || strcmp(channel, SERVER_CHANNEL) == 0)
        return server_view || current[0] == '\0' || chat_line_names_channel(line, current);
    return strcmp(channel, current) == 0 || (server_view && mixed);
}

void chat_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(print_buffer, PRINT_BUFFER_SIZE - 1, format, args);
    va_end(args);
    print_buffer[PRINT_BUFFER_SIZE - 1] = '\0';
    add_chat_line(print_buffer);
}

void add_chat_line(const char *text)
{
    if (chat_browser == nullptr) {  // no window (tests of the protocol alone)
        line_channel[0] = '\0';
        return;
    }
    apply_font_flags();
    size_t length = strlen(text);
    // The LF that ends most formats goes with the last piece and never makes a piece alone.
    size_t content = length > 0 && text[length - 1] == '\n' ? length - 1 : length;
    char line[CHAT_LINE_SIZE];
    char lead[CHAT_LEAD_SIZE] = "";
    size_t cut = chat_piece_end(text, 0, content, lead);
    build_line(lead, text, cut == content ? length : cut, line_channel, line);
    bool shown = chat_line_shown(line, line_channel, current_channel, mixed_view);
    if (shown)
        chat_browser->add(line);
    else
        chat_browser->add_hidden(line);
    while (cut < content) {
        chat_piece_lead(text, cut, lead);
        size_t end = chat_piece_end(text, cut, content, lead);
        build_line(lead, text + cut, (end == content ? length : end) - cut, line_channel, line);
        chat_browser->add_continuation(line);
        cut = end;
    }
    if (shown)
        chat_browser->scroll_to_bottom();
    line_channel[0] = '\0';
}

void filter_chat_view(const char *channel)
{
    if (strcmp(channel, SERVER_CHANNEL) == 0 && mixed_view)
        chat_browser->show_all();
    else
        chat_browser->show_channel(channel);
}

void channel_select_cb(Fl_Widget *, void *)
{
    join_pending = 0;
    int selected = channel_browser->value();
    if (selected == 0)
        return;
    str_copy(current_channel, channel_browser->text(selected), sizeof current_channel);
    filter_chat_view(current_channel);
    nick_list->clear();
    if (strcmp(current_channel, SERVER_CHANNEL) == 0) {
        nick_list->refresh();
        topic_output->value("IRC server messages");
        return;
    }
    irc_connection.send("NAMES %s\n", current_channel);
    irc_connection.send("TOPIC %s\n", current_channel);
    chat_browser->redraw();
}

void strip_color_codes(const char *src, char *dst, size_t dst_size)
{
    if (dst_size == 0)
        return;
    size_t out = strnlen(dst, dst_size - 1);
    size_t length = strlen(src);
    size_t p = 0;
    while (p < length) {
        unsigned char c = (unsigned char)src[p];
        if (c == 0x03 || c == 0x0B) {
            p = parse_colour(src, length, p + 1).end;
            continue;
        }
        size_t count = shown_character_length(src + p, length - p);
        if (count == 0) {  // a control byte, or a byte outside valid UTF-8
            p++;
            continue;
        }
        if (out + count > dst_size - 1)  // a character is never split
            break;
        memcpy(dst + out, src + p, count);
        out += count;
        p += count;
    }
    dst[out] = '\0';
}
