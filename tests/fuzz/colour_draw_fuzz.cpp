// Fuzz target: arbitrary lines through sgr_parse and AnsiBrowser's measuring and drawing
// into an offscreen buffer, in the widget settings the client uses; the state keeps its
// invariants and the line's text reads the same after drawing.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstring>
#include <string>

#include "colour_lines/ansi_browser.h"
#include "colour_lines/sgr_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/offscreen.h"

constexpr int PROBE_W = 600;
constexpr int PROBE_H = 120;

class DrawProbe : public AnsiBrowser {
public:
    DrawProbe() : AnsiBrowser(0, 0, PROBE_W, PROBE_H) {}
    void draw_line(int x, int y, int w, int h) const { item_draw(item_at(1), x, y, w, h); }
    int measure() const { return item_height(item_at(1)) + item_width(item_at(1)); }
};

static DrawProbe *probe;

// The column widths of the chat view, the server list, a single column and tiny columns.
static int chat_widths[] = {2000, 0};
static int server_widths[] = {240, 120, 0};
static int single_width[] = {0};
static int tiny_widths[] = {1, 1, 1, 0};
static int *const width_sets[] = {chat_widths, server_widths, single_width, tiny_widths};

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fl_open_display();
    // In a window, as every list of the client: the toolkit fills the corner between
    // both scrollbars with the parent's colour.
    Fl_Window *window = new Fl_Window(PROBE_W, PROBE_H);
    probe = new DrawProbe();
    window->end();
    return 0;
}

static Fl_Color shifted(Fl_Color color, int intensity)
{
    return intensity == 0 ? color : sgr_color_shift(color, intensity * 64);
}

static void check_state(const sgr_state &state, const sgr_state &start, const char *text)
{
    if (state.fg_default != start.fg_default || state.bg_default != start.bg_default ||
        state.default_font != start.default_font || state.default_size != start.default_size)
        fuzz_fail("a column default changed", text);
    if (state.size != start.default_size)
        fuzz_fail("text size changed by a sequence", text);
    if ((state.font | FL_BOLD) != (start.default_font | FL_BOLD))
        fuzz_fail("font changed other than by its bold bit", text);
    if (state.fg_intensity < -1 || state.fg_intensity > 1 || state.bg_intensity < 0 ||
        state.bg_intensity > 1 || (state.underline != 0 && state.underline != 1))
        fuzz_fail("intensity or underline out of range", text);
    if (state.bg_effective != shifted(state.bg_requested, state.bg_intensity))
        fuzz_fail("effective background does not follow its intensity", text);
}

static void parse_every_sequence(const char *text)
{
    sgr_state state;
    sgr_init(&state, FL_WHITE, FL_DARK3, FL_HELVETICA, 14);
    const sgr_state start = state;
    const char *end = text + strlen(text);
    for (const char *p = strchr(text, 0x1b); p != nullptr; p = strchr(p, 0x1b)) {
        if (p[1] != '[') {
            p++;
            continue;
        }
        const char *resume = sgr_parse(&state, p + 2);
        if (resume < p + 2 || resume > end)
            fuzz_fail("sgr_parse resumed outside the sequence's text", text);
        check_state(state, start, text);
        p = resume;
    }
}

// Input: a settings byte, a width byte for the direct item_draw, then the line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    uint8_t settings = data[0];
    int line_w = data[1] * 12 - 24;
    std::string line(reinterpret_cast<const char *>(data + 2), size - 2);
    const char *text = line.c_str();
    parse_every_sequence(text);

    probe->clear();
    probe->type((settings & 0x40) ? FL_HOLD_BROWSER : FL_NORMAL_BROWSER);
    probe->column_widths(width_sets[settings & 3]);
    probe->column_char((settings & 4) ? ',' : '\t');
    probe->format_char((settings & 8) ? '#' : '@');
    probe->textsize((settings & 0x80) ? 8 : 14);
    if (settings & 0x20)
        probe->deactivate();
    else
        probe->activate();
    probe->add(text, nullptr);
    if (settings & 0x10)
        probe->select(1);
    const std::string before = probe->text(1);
    probe->measure();

    draw_offscreen_unread(PROBE_W, PROBE_H, [line_w](Fl_Image_Surface &surface) {
        probe->draw_line(0, 10, line_w, 20);
        surface.draw(probe);
    });
    if (before != probe->text(1))
        fuzz_fail("line text changed by drawing", before);
    probe->clear();
    return 0;
}
