// The colour and attribute state of ANSI SGR escape sequences inside a line of text.
#include "colour_lines/sgr_state.h"

#include <FL/Fl.H>

#include <climits>

// Turns the escape sequences in a line of text into the colours, font and underline that its next
// segment is drawn with. sgr_init starts the state from defaults, then sgr_parse reads one
// sequence, collects its values and hands them to sgr_apply in order. The colour codes go through
// the two setters, which keep the requested colour beside the effective one, so that a later
// intensity change or reveal can start again from what was asked for. The state carries over from
// one sequence to the next until a reset.
static_assert(sizeof(sgr_state) == 13 * 4, "thirteen 32-bit fields");

namespace {

constexpr int COLOUR_COUNT = 8;  // the last digit of codes 30-37, 40-47, 90-97, 100-107
constexpr Fl_Color LAST_SHIFTED_INDEX = 8;  // palette 0-8 shift by index, all else by RGB

// Entry 0 is a palette index, not packed RGB, so black brightens by index: code 90 ends at palette
// colour 8.
const Fl_Color normal_colours[COLOUR_COUNT] = {
    0, 0xBB000000, 0x00BB0000, 0xBBBB0000, 0x0000BB00, 0xBB00BB00, 0x00BBBB00, 0xBBBBBB00,
};
const Fl_Color background_colours[COLOUR_COUNT] = {
    0, 0xD0000000, 0x00D00000, 0xD0D00000, 0x0000D000, 0xD000D000, 0x00D0D000, 0xD0D0D000,
};
const Fl_Color bright_colours[COLOUR_COUNT] = {
    0, 0xFF000000, 0x00FF0000, 0xFFFF0000, 0x0000FF00, 0xFF00FF00, 0x00FFFF00, 0xFFFFFF00,
};

// Clamping keeps a channel from spilling into its neighbour: 0xD0 + 64 would be 0x110 and becomes
// 0xFF.
Fl_Color shift_channel(Fl_Color color, int bit, int delta)
{
    int channel = (int)((color >> bit) & 0xFF) + delta;
    if (channel < 0)
        channel = 0;
    if (channel > 0xFF)
        channel = 0xFF;
    return (Fl_Color)channel << bit;
}

Fl_Color shifted_by_intensity(Fl_Color color, int intensity)
{
    if (intensity > 0)
        return sgr_color_shift(color, SGR_SHIFT);
    if (intensity < 0)
        return sgr_color_shift(color, -SGR_SHIFT);
    return color;
}

// The intensity must be stored first, because the setter derives the effective colour from it.
void set_foreground_at(sgr_state *state, int intensity, Fl_Color color)
{
    state->fg_intensity = intensity;
    sgr_set_foreground(state, color);
}

void set_background_at(sgr_state *state, int intensity, Fl_Color color)
{
    state->bg_intensity = intensity;
    sgr_set_background(state, color);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A run of digits as strtol reads it, saturated at INT_MAX. p stands on the first digit.
unsigned int read_value(const char **p)
{
    unsigned int value = 0;
    const char *q = *p;
    for (; is_digit(*q); q++) {
        unsigned int digit = (unsigned int)(*q - '0');
        // Tests before multiplying, so the product can't overflow: 214748364 followed by 7 still
        // gives INT_MAX exactly, followed by 8 it saturates.
        value = value > (INT_MAX - digit) / 10 ? (unsigned int)INT_MAX : value * 10 + digit;
    }
    *p = q;
    return value;
}

}  // namespace

// The initializer follows the field order of sgr_state; font and size fill both the default pair
// and the current one.
void sgr_init(sgr_state *state, Fl_Color fg, Fl_Color bg, Fl_Font font, Fl_Fontsize size)
{
    *state = sgr_state{fg, fg, fg, bg, bg, bg, 0, 0, 0, font, size, font, size};
}

Fl_Color sgr_color_shift(Fl_Color color, int delta)
{
    if (color <= LAST_SHIFTED_INDEX)
        return delta > 0 ? color + 8 : color;
    Fl_Color rgb = Fl::get_color(color);  // a palette entry's own RGB; packed RGB as it is
    return shift_channel(rgb, 24, delta) | shift_channel(rgb, 16, delta) | shift_channel(rgb, 8, delta);
}

void sgr_set_foreground(sgr_state *state, Fl_Color color)
{
    state->fg_requested = color;
    state->fg_effective = shifted_by_intensity(color, state->fg_intensity);
}

void sgr_set_background(sgr_state *state, Fl_Color color)
{
    state->bg_requested = color;
    state->bg_effective = shifted_by_intensity(color, state->bg_intensity);
}

void sgr_set_inverse(sgr_state *state, int on)
{
    // Swaps the defaults, not the requested colours, so a colour chosen before code 7 doesn't come
    // back with 27. The intensities stay and shift the swapped colours too.
    if (on) {
        sgr_set_foreground(state, state->bg_default);
        sgr_set_background(state, state->fg_default);
    } else {
        sgr_set_foreground(state, state->fg_default);
        sgr_set_background(state, state->bg_default);
    }
}

void sgr_reset(sgr_state *state)
{
    sgr_init(state, state->fg_default, state->bg_default, state->default_font, state->default_size);
}

void sgr_apply(sgr_state *state, unsigned int code)
{
    // A colour code sets its own intensity, so order matters: "31;1" ends at 0xFB404000, while
    // "1;31" ends at 0xBB000000, with the font still bold.
    if (code >= 30 && code <= 37) {
        set_foreground_at(state, 0, normal_colours[code - 30]);
        return;
    }
    if (code >= 40 && code <= 47) {
        set_background_at(state, 0, background_colours[code - 40]);
        return;
    }
    if (code >= 90 && code <= 97) {
        set_foreground_at(state, 1, bright_colours[code - 90]);
        return;
    }
    if (code >= 100 && code <= 107) {
        set_background_at(state, 1, bright_colours[code - 100]);
        return;
    }
    switch (code) {
    case 0:
        sgr_reset(state);
        break;
    case 1:
        state->font |= FL_BOLD;
        // Starts from the requested colour, so a repeated code 1 doesn't brighten twice.
        set_foreground_at(state, 1, state->fg_requested);
        break;
    case 2:
        set_foreground_at(state, -1, state->fg_requested);
        break;
    case 4:
        state->underline = 1;
        break;
    case 7:
        sgr_set_inverse(state, 1);
        break;
    case 8:
        // Only the effective foreground changes; the requested one is kept for code 28 to bring
        // back.
        state->fg_effective = shifted_by_intensity(state->bg_requested, state->fg_intensity);
        sgr_set_background(state, state->bg_requested);
        break;
    case 24:
        state->underline = 0;
        break;
    case 27:
        sgr_set_inverse(state, 0);
        break;
    case 28:
        sgr_set_foreground(state, state->fg_requested);
        sgr_set_background(state, state->bg_requested);
        break;
    case 39:
    case 99:
        set_foreground_at(state, 0, state->fg_default);
        break;
    case 49:
    case 109:
        set_background_at(state, 0, state->bg_default);
        break;
    default:
        break;
    }
}

const char *sgr_parse(sgr_state *state, const char *p)
{
    unsigned int values[SGR_MAX_VALUES];
    int count = 0;
    for (;;) {
        // Also stops at the terminating NUL without stepping over it.
        if (!is_digit(*p))
            return p;
        unsigned int value = read_value(&p);
        if (count < SGR_MAX_VALUES)
            values[count++] = value;
        if (*p == 'K')
            return p + 1;
        if (*p == 'm')
            break;
        if (*p != ';')
            return p;
        p++;
    }
    // Applied only once the closing 'm' is seen: a sequence that breaks off or ends in 'K' leaves
    // the state unchanged.
    for (int i = 0; i < count; i++)
        sgr_apply(state, values[i]);
    return p + 1;
}
