// The client's line-list widget: Fl_Browser lines drawn with ANSI SGR colours and "@" codes.
#include "colour_lines/ansi_browser.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "colour_lines/sgr_state.h"

namespace {

// The toolkit's own line record (FL_BLINE, private to Fl_Browser.cxx of FLTK 1.3), mirrored
// to read a line's icon and hidden flag, which no public call gives from the item pointer.
struct line_record {
    line_record *prev;
    line_record *next;
    void *data;
    Fl_Image *icon;
    short length;
    char flags;
    char txt[1];
};
constexpr char LINE_HIDDEN = 2;

line_record *record(void *item) { return static_cast<line_record *>(item); }

// "@F" beyond the toolkit's font table indexes past it; the client adds no fonts.
constexpr int FONT_COUNT = FL_FREE_FONT;
// "@S" sizes the X server cannot open make the toolkit exit.
constexpr int SMALLEST_SIZE = 1;
constexpr int LARGEST_SIZE = 96;
// Columns narrower than this are not drawn: the toolkit's limit.
constexpr int NARROWEST_COLUMN = 6;
constexpr char ESC = '\033';

// The state that the "@" codes of one column set up.
struct column_format {
    Fl_Color text_color;
    Fl_Color background;
    Fl_Font font;
    Fl_Fontsize size;
    Fl_Align align;
    bool own_font = false;  // a code set the font or the size
};

// Where codes that draw at once ("B", "-", "u") draw: the column's box.
struct column_box {
    int x, y, w, h;
    bool selected;
};

// The widget's settings that each column of one line starts from.
struct line_style {
    column_format start;
    Fl_Color selection;
    char format_char;
    bool active;
    bool selected;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether p, inside a column that ends at end or at a NUL, stands on the format character.
bool at_format_char(const char *p, const char *end, char format_char)
{
    return p != end && *p != '\0' && *p == format_char;
}

// A number as strtol reads it (white space, sign, digits; 0 and nothing consumed when no
// digit follows), clamped to the int range and read no further than end.
int read_number(const char **pos, const char *end)
{
    const char *p = *pos;
    while (p != end && isspace((unsigned char)*p))
        p++;
    bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        p++;
    if (p == end || !is_digit(*p))
        return 0;
    const long long limit = (long long)INT_MAX + 1;
    long long value = 0;
    for (; p != end && is_digit(*p); p++)
        value = std::min(value * 10 + (*p - '0'), limit);
    *pos = p;
    return (int)std::max(std::min(negative ? -value : value, (long long)INT_MAX), (long long)INT_MIN);
}

void draw_separator(const column_box &box)
{
    int xr = box.x + box.w - 3;
    int ymid = box.y + box.h / 2;
    fl_color(FL_DARK3);
    fl_line(box.x + 3, ymid, xr, ymid);
    fl_color(FL_LIGHT3);
    fl_line(box.x + 3, ymid + 1, xr, ymid + 1);
}

// Carries out the "@" codes at p, a column's text that ends at end or at a NUL. box is
// null while measuring. Returns where the codes stop; closed tells that "." or "@" ended them.
const char *read_format_codes(const char *p, const char *end, char format_char, column_format *f,
                              const column_box *box, bool *closed)
{
    *closed = false;
    while (at_format_char(p, end, format_char) && p + 1 != end && p[1] && p[1] != format_char) {
        char code = p[1];
        p += 2;
        if (strchr("lLmMsSbiftF", code))
            f->own_font = true;
        switch (code) {
        case 'l': case 'L': f->size = 24; break;
        case 'm': case 'M': f->size = 18; break;
        case 's': f->size = 11; break;
        case 'S': f->size = std::clamp(read_number(&p, end), SMALLEST_SIZE, LARGEST_SIZE); break;
        case 'b': f->font |= FL_BOLD; break;
        case 'i': f->font |= FL_ITALIC; break;
        case 'f': case 't': f->font = FL_COURIER; break;
        case 'F': f->font = std::clamp(read_number(&p, end), 0, FONT_COUNT - 1); break;
        case 'c': f->align = FL_ALIGN_CENTER; break;
        case 'r': f->align = FL_ALIGN_RIGHT; break;
        case 'C': f->text_color = (Fl_Color)read_number(&p, end); break;
        case 'N': f->text_color = FL_INACTIVE_COLOR; break;
        case 'B':
            f->background = (Fl_Color)read_number(&p, end);
            if (box && !box->selected) {
                fl_color(f->background);
                fl_rectf(box->x, box->y, box->w, box->h);
            }
            break;
        case '-':
            if (box)
                draw_separator(*box);
            break;
        case 'u': case '_':
            if (box) {
                fl_color(f->text_color);
                fl_line(box->x + 3, box->y + box->h - 1, box->x + box->w - 3, box->y + box->h - 1);
            }
            break;
        case '.':
            *closed = true;
            return p;
        case '@':
            *closed = true;
            return p - 1;
        default:
            break;
        }
    }
    return p;
}

// Where a column's text begins after its codes: a format character that ended them
// ("@@", or one at the column's end) is stepped over.
const char *text_after_codes(const char *p, const char *end, char format_char, column_format *f,
                             const column_box *box)
{
    bool closed;
    const char *stop = read_format_codes(p, end, format_char, f, box, &closed);
    return !closed && at_format_char(stop, end, format_char) ? stop + 1 : stop;
}

// The end of the column that starts at p, or null when it runs to the end of the text.
char *column_end(char *p, int width_entry, char column_char)
{
    if (width_entry == 0 || column_char == '\0')
        return nullptr;
    return strchr(p, column_char);
}

// The room, x and cut-off flag of the segments of one column.
struct segment_run {
    int x;
    int room;
    bool cut;
};

// NUL, the C0 controls and DEL; ESC too unless it is measured as text.
bool is_control(char c, bool esc_is_text = false)
{
    unsigned char byte = (unsigned char)c;
    return (byte < 0x20 || byte == 0x7F) && !(esc_is_text && c == ESC);
}

// Where the segment that starts at p ends: at the next control byte, the NUL included.
char *segment_end(char *p)
{
    while (!is_control(*p))
        p++;
    return p;
}

void draw_segment(const char *text, const sgr_state &state, const column_format &f, const line_style &style,
                  const column_box &box, Fl_Align align, segment_run *run)
{
    if (run->cut)  // the room is 0: nothing more of the column is drawn
        return;
    fl_font(state.font, state.size);
    int w = (int)fl_width(text);
    if (w > run->room) {
        w = run->room;
        run->cut = true;
    }
    if (w > 0) {
        Fl_Color fg = state.fg_effective;
        if (style.selected) {
            fg = fl_contrast(fg, style.selection);
        } else if (state.bg_effective != f.background) {
            fl_color(state.bg_effective);
            fl_rectf(run->x + 3, box.y, w, box.h);
        }
        if (!style.active)
            fg = fl_inactive(style.start.text_color);
        fl_color(fg);
        fl_draw(text, run->x + 3, box.y, w, box.h, align, nullptr, 0);
        if (state.underline)
            fl_line(run->x + 3, box.y + box.h - 1, run->x + w + 2, box.y + box.h - 1);
    }
    run->room -= w;
    run->x += w;
}

void draw_cut_marker(int xm, const column_box &box, Fl_Color background)
{
    int ymid = box.y + box.h / 2;
    fl_color(background);
    fl_pie(xm - 7, box.y + 2, 10, 11, 0, 360);
    fl_color(FL_BLACK);
    fl_polygon(xm + 1, ymid, xm - 4, ymid - 3, xm - 4, ymid + 3);
}

// Draws one column whose text ends at a NUL. A segment runs up to the next control byte; it
// is ended by a NUL of its own while it is measured and drawn, and the byte put back. Control
// bytes draw as nothing: the toolkit would draw "^X", wider than the width it measures.
void draw_column(char *text, const column_box &box, bool clip, const line_style &style)
{
    column_format f = style.start;
    char *p = const_cast<char *>(text_after_codes(text, nullptr, style.format_char, &f, &box));
    sgr_state state;
    sgr_init(&state, f.text_color, f.background, f.font, f.size);
    Fl_Align align = clip ? Fl_Align(f.align | FL_ALIGN_CLIP) : f.align;
    segment_run run{box.x, box.w - 4, false};
    while (*p) {
        char *stop = segment_end(p);
        if (stop != p) {
            char control = *stop;
            *stop = '\0';
            draw_segment(p, state, f, style, box, align, &run);
            *stop = control;
        }
        if (*stop == '\0')
            break;
        p = stop[0] == ESC && stop[1] == '[' ? const_cast<char *>(sgr_parse(&state, stop + 2)) : stop + 1;
    }
    if (run.cut)
        draw_cut_marker(run.x, box, state.bg_effective);
}

// The width of a text as the toolkit measures it, with every control byte other than ESC
// measured as nothing, as the drawing draws them.
int measured_width(const char *p)
{
    double width = 0;
    for (;;) {
        const char *stop = p;
        while (!is_control(*stop, true))
            stop++;
        width += fl_width(p, (int)(stop - p));
        if (*stop == '\0')
            return (int)width;
        p = stop + 1;
    }
}

column_format column_start(const ansi_list_style &style)
{
    return column_format{style.text_color, style.background, style.font, style.size, FL_ALIGN_LEFT};
}

}  // namespace

const char *ansi_text_after_codes(const char *column, const char *end, char format_char)
{
    column_format f{FL_FOREGROUND_COLOR, FL_BACKGROUND_COLOR, FL_HELVETICA, FL_NORMAL_SIZE, FL_ALIGN_LEFT};
    return text_after_codes(column, end, format_char, &f, nullptr);
}

int ansi_drawn_width(const char *column, char format_char, Fl_Font font, Fl_Fontsize size)
{
    column_format f{FL_FOREGROUND_COLOR, FL_BACKGROUND_COLOR, font, size, FL_ALIGN_LEFT};
    const char *p = text_after_codes(column, nullptr, format_char, &f, nullptr);
    sgr_state state;
    sgr_init(&state, f.text_color, f.background, f.font, f.size);
    double width = 0;
    for (;;) {
        const char *stop = p;
        while (!is_control(*stop))
            stop++;
        if (stop != p) {
            fl_font(state.font, state.size);
            width += fl_width(p, (int)(stop - p));
        }
        if (*stop == '\0')
            return (int)width;
        p = stop[0] == ESC && stop[1] == '[' ? sgr_parse(&state, stop + 2) : stop + 1;
    }
}

void ansi_draw_line(char *text, Fl_Image *icon, bool selected, const ansi_list_style &list, int x, int y, int w,
                    int h)
{
    const line_style style{column_start(list), list.selection, list.format_char, list.active, selected};
    char *p = text;
    const int *width_entry = list.column_widths;
    bool first = true;
    while (w > NARROWEST_COLUMN) {
        int w1 = w;
        char *end = column_end(p, *width_entry, list.column_char);
        if (end)
            w1 = *width_entry++;
        if (first && icon) {
            icon->draw(x + 2, y + 1);
            int icon_w = icon->w() + 2;
            x += icon_w;
            w -= icon_w;
            w1 -= icon_w;
        }
        first = false;
        if (end)
            *end = '\0';
        draw_column(p, column_box{x, y, w1, h, style.selected}, end != nullptr, style);
        if (!end)
            return;
        *end = list.column_char;
        x += w1;
        w -= w1;
        p = end + 1;
    }
}

int ansi_line_height(const char *text, const Fl_Image *icon, const ansi_list_style &list, bool *list_font)
{
    int height = 2;  // never 0 for a shown line
    bool measured = false;
    bool own_font = icon != nullptr;
    if (!text[0]) {
        fl_font(list.font, list.size);
        height = std::max(height, fl_height());
        measured = true;
    }
    const int *width_entry = list.column_widths;
    for (const char *p = text; *p;) {
        const char *end = column_end(const_cast<char *>(p), *width_entry++, list.column_char);
        column_format f = column_start(list);
        const char *column_text = text_after_codes(p, end, list.format_char, &f, nullptr);
        if (end ? column_text < end : *column_text != '\0') {
            fl_font(f.font, f.size);
            height = std::max(height, fl_height());
            measured = true;
            own_font = own_font || f.own_font;
        }
        if (!end)
            break;
        p = end + 1;
    }
    if (icon)
        height = std::max(height, icon->h() + 2);
    if (list_font)
        *list_font = measured && !own_font;
    return height;
}

int ansi_line_width(const char *text, const Fl_Image *icon, const ansi_list_style &list)
{
    const char *p = text;
    int width = 0;
    for (const int *entry = list.column_widths; *entry; entry++) {
        const char *end = list.column_char ? strchr(p, list.column_char) : nullptr;
        if (!end)
            break;
        p = end + 1;
        width += *entry;
    }
    column_format f = column_start(list);
    bool closed;
    p = read_format_codes(p, nullptr, list.format_char, &f, nullptr, &closed);
    // As the toolkit measures: from the second of "@@", and a lone format character counts.
    if (at_format_char(p, nullptr, list.format_char) && p[1])
        p++;
    if (width == 0 && icon)
        width = icon->w();
    fl_font(f.font, f.size);
    return width + measured_width(p) + 6;
}

AnsiBrowser::AnsiBrowser(int x, int y, int w, int h, const char *label) : Fl_Browser(x, y, w, h, label) {}

Fl_Image *AnsiBrowser::line_icon(void *item) { return record(item)->icon; }

bool AnsiBrowser::line_hidden(void *item) { return (record(item)->flags & LINE_HIDDEN) != 0; }

const char *AnsiBrowser::line_text(void *item) { return record(item)->txt; }

ansi_list_style AnsiBrowser::list_style() const
{
    return ansi_list_style{column_widths(), column_char(), format_char(), textfont(), textsize(),
                           textcolor(),     color(),       selection_color(), active_r() != 0};
}

void AnsiBrowser::item_draw(void *item, int x, int y, int w, int h) const
{
    ansi_draw_line(const_cast<char *>(line_text(item)), line_icon(item), item_selected(item) != 0, list_style(), x, y, w, h);
}

int AnsiBrowser::item_height(void *item) const
{
    if (line_hidden(item))
        return 0;
    return ansi_line_height(line_text(item), line_icon(item), list_style());
}

int AnsiBrowser::item_width(void *item) const
{
    return ansi_line_width(line_text(item), line_icon(item), list_style());
}
