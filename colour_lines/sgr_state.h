// The colour and attribute state of ANSI SGR escape sequences inside a line of text.
#pragma once

#include <FL/Enumerations.H>

// Invariant: each effective colour is its requested colour shifted by its intensity
// (+64 bright, -64 faint, unchanged at 0); only the concealing code 8 breaks it for the
// foreground, until the foreground is set again.
struct sgr_state {
    Fl_Color fg_requested;
    Fl_Color fg_effective;
    Fl_Color fg_default;
    Fl_Color bg_requested;
    Fl_Color bg_effective;
    Fl_Color bg_default;
    int fg_intensity;   // -1 faint, 0 normal, +1 bright
    int bg_intensity;   // 0 normal, +1 bright
    int underline;
    Fl_Font default_font;
    Fl_Fontsize default_size;
    Fl_Font font;
    Fl_Fontsize size;
};

// One sequence applies at most this many values; later ones are read and dropped.
constexpr int SGR_MAX_VALUES = 8;
// Brightening and darkening add this much to each channel of a packed RGB colour.
constexpr int SGR_SHIFT = 64;

// Starts a column: both colours, font and size as the column's defaults.
void sgr_init(sgr_state *state, Fl_Color fg, Fl_Color bg, Fl_Font font, Fl_Fontsize size);
// delta is +SGR_SHIFT or -SGR_SHIFT. Colours 0 to 8 shift as palette indexes (bright adds 8,
// faint keeps them); palette 9 to 255 shift their RGB from the toolkit's palette, packed RGB
// its own; each channel is clamped and the result is packed RGB.
Fl_Color sgr_color_shift(Fl_Color color, int delta);
void sgr_set_foreground(sgr_state *state, Fl_Color color);
void sgr_set_background(sgr_state *state, Fl_Color color);
void sgr_set_inverse(sgr_state *state, int on);
void sgr_reset(sgr_state *state);
void sgr_apply(sgr_state *state, unsigned int code);
// p: the first character after ESC[. Returns where the drawing of text resumes.
const char *sgr_parse(sgr_state *state, const char *p);
