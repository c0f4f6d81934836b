// The colour and attribute state of ANSI SGR escape sequences inside a line of text.
#include "colour_lines/sgr_state.h"

void sgr_init(sgr_state *state, Fl_Color fg, Fl_Color bg, Fl_Font font, Fl_Fontsize size)
{
    *state = sgr_state{fg, fg, fg, bg, bg, bg, 0, 0, 0, font, size, font, size};
}

Fl_Color sgr_color_shift(Fl_Color color, int) { return color; }
void sgr_set_foreground(sgr_state *state, Fl_Color color) { state->fg_requested = state->fg_effective = color; }
void sgr_set_background(sgr_state *state, Fl_Color color) { state->bg_requested = state->bg_effective = color; }
void sgr_set_inverse(sgr_state *, int) {}
void sgr_reset(sgr_state *) {}
void sgr_apply(sgr_state *, unsigned int) {}
const char *sgr_parse(sgr_state *, const char *p) { return p; }
