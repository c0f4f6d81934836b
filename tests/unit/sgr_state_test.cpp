// SGR sequences: what each one does to the colour state and which characters stay text.
#include "colour_lines/sgr_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs short texts through the SGR parser and compares the leftover characters and the resulting
// state with values worked out by hand. A table case goes from sgr_init through walk, which hands
// over to sgr_parse after an escape and bracket, and then to expect_state. Two further tests call
// sgr_parse and sgr_color_shift directly to pin the resume position and the shift arithmetic. The
// constants below feed both sgr_init and the expected states, so changing one moves both sides,
// but not the literal colours in the tables.
constexpr Fl_Color TEXT = FL_BLACK;  // 56: shifts as 0x00000000 when read as RGB
constexpr Fl_Color BACK = 7;         // a palette index that shifts by index
constexpr Fl_Font FONT = FL_COURIER;
constexpr Fl_Fontsize SIZE = 14;

// The state after the column defaults (text colour fg) with the fields that vary.
sgr_state expect(Fl_Color fg_requested, Fl_Color fg_effective, Fl_Color bg_requested,
                 Fl_Color bg_effective, int fg_intensity, int bg_intensity, int underline,
                 Fl_Font font, Fl_Color fg = TEXT)
{
    // The values are matched to the fields of sgr_state by position, so reordering fields of the
    // same type there would still compile but compare the wrong things. Both sizes are SIZE
    // because no case changes the size.
    return sgr_state{fg_requested, fg_effective, fg,   bg_requested, bg_effective, BACK, fg_intensity,
                     bg_intensity, underline,    FONT, SIZE,         font,         SIZE};
}

sgr_state start(Fl_Color fg = TEXT) { return expect(fg, fg, BACK, BACK, 0, 0, 0, FONT, fg); }

// Walks a text as the line drawing does: returns the characters left to draw.
std::string walk(sgr_state *state, const char *text)
{
    std::string drawn;
    const char *p = text;
    while (*p) {
        // An escape without a bracket is dropped alone and the character after it is drawn.
        // Reading p[1] is within the string, since *p is not the terminator.
        if (*p != '\033')
            drawn += *p++;
        else if (p[1] == '[')
            p = sgr_parse(state, p + 2);
        else
            p++;
    }
    return drawn;
}

// The checks are non-fatal, so one run reports every field that differs.
void expect_state(const sgr_state &got, const sgr_state &want)
{
    EXPECT_EQ(got.fg_requested, want.fg_requested);
    EXPECT_EQ(got.fg_effective, want.fg_effective);
    EXPECT_EQ(got.fg_default, want.fg_default);
    EXPECT_EQ(got.bg_requested, want.bg_requested);
    EXPECT_EQ(got.bg_effective, want.bg_effective);
    EXPECT_EQ(got.bg_default, want.bg_default);
    EXPECT_EQ(got.fg_intensity, want.fg_intensity);
    EXPECT_EQ(got.bg_intensity, want.bg_intensity);
    EXPECT_EQ(got.underline, want.underline);
    EXPECT_EQ(got.default_font, want.default_font);
    EXPECT_EQ(got.default_size, want.default_size);
    EXPECT_EQ(got.font, want.font);
    EXPECT_EQ(got.size, want.size);
}

struct ParseCase {
    const char *name;
    const char *text;
    const char *drawn;
    sgr_state state;
    // Text colour given to sgr_init. Only the palette 255 cases override it, and they pass 255 to
    // expect as well so that fg_default matches.
    Fl_Color column_fg = TEXT;
};

const Fl_Color RED = 0xBB000000;
const int BOLD = FONT | FL_BOLD;

const ParseCase parse_cases[] = {
    {"no value", "\033[mx", "mx", start()},
    {"empty first value", "\033[;1mx", ";1mx", start()},
    {"erase without value", "\033[Kx", "Kx", start()},
    {"semicolon without digit", "\033[1;mx", "mx", start()},
    {"erase in line vanishes", "\033[2Kx", "x", start()},
    {"cursor move", "\033[5Ax", "Ax", start()},
    {"ninth value dropped", "\033[1;2;3;4;5;6;7;8;31m", "", expect(BACK, 0, TEXT, TEXT, -1, 0, 1, BOLD)},
    {"leading zeros", "\033[0031m", "", expect(RED, RED, BACK, BACK, 0, 0, 0, FONT)},
    {"110 does nothing", "\033[110m", "", start()},
    {"22 keeps bold", "\033[1m\033[22m", "", expect(TEXT, 0x40404000, BACK, BACK, 1, 0, 0, BOLD)},
    {"colour clears bright", "\033[1;31m", "", expect(RED, RED, BACK, BACK, 0, 0, 0, BOLD)},
    {"bright after colour", "\033[31;1m", "", expect(RED, 0xFB404000, BACK, BACK, 1, 0, 0, BOLD)},
    {"bright black", "\033[90m", "", expect(0, 8, BACK, BACK, 1, 0, 0, FONT)},
    {"bright black background", "\033[100m", "", expect(TEXT, TEXT, 0, 8, 0, 1, 0, FONT)},
    {"bright white clamps", "\033[97;107m", "",
     expect(0xFFFFFF00, 0xFFFFFF00, 0xFFFFFF00, 0xFFFFFF00, 1, 1, 0, FONT)},
    {"colour clears faint", "\033[2;37m", "", expect(0xBBBBBB00, 0xBBBBBB00, BACK, BACK, 0, 0, 0, FONT)},
    {"faint after colour", "\033[37;2m", "", expect(0xBBBBBB00, 0x7B7B7B00, BACK, BACK, -1, 0, 0, FONT)},
    {"faint black", "\033[30;2m", "", expect(0, 0, BACK, BACK, -1, 0, 0, FONT)},
    {"bright palette 255 (white)", "\033[1m", "", expect(255, 0xFFFFFF00, BACK, BACK, 1, 0, 0, BOLD, 255), 255},
    {"faint palette 255 (white)", "\033[2m", "", expect(255, 0xBFBFBF00, BACK, BACK, -1, 0, 0, FONT, 255), 255},
    {"inverse drops the red", "\033[31m\033[7m", "", expect(BACK, BACK, TEXT, TEXT, 0, 0, 0, FONT)},
    {"inverse off gives defaults", "\033[31m\033[7m\033[27m", "", start()},
    {"conceal", "\033[31m\033[8m", "", expect(RED, BACK, BACK, BACK, 0, 0, 0, FONT)},
    {"bright conceal", "\033[91m\033[8m", "", expect(0xFF000000, 15, BACK, BACK, 1, 0, 0, FONT)},
    {"reveal", "\033[31m\033[8m\033[28m", "", expect(RED, RED, BACK, BACK, 0, 0, 0, FONT)},
    {"underline on and off", "\033[4ma\033[24m", "a", start()},
    {"default colours", "\033[91;103m\033[39;49m", "", start()},
    {"99 and 109 are defaults too", "\033[91;103m\033[99;109m", "", start()},
    {"reset after everything", "\033[1;2;4;7;8;91;103m\033[0m", "", start()},
    {"reset in the same sequence", "\033[31;4;0m", "", start()},
    {"too large for 32 bits", "\033[4294967297m", "", start()},
    {"not cut to 32 bits", "\033[4294967327m", "", start()},
    {"unknown codes", "\033[3;5;9;25;38;48;98;108m", "", start()},
    {"text around", "a\033[31mb\033[0mc", "abc", start()},
    {"stops at end of text", "\033[31", "", start()},
};

}  // namespace

TEST(SgrParse, CasesGiveTextAndState)
{
    for (const ParseCase &c : parse_cases) {
        SCOPED_TRACE(c.name);
        Fl_Color fg = c.column_fg;
        sgr_state state;
        sgr_init(&state, fg, BACK, FONT, SIZE);
        // The walk has to come first, because it is what changes the state compared next.
        EXPECT_EQ(walk(&state, c.text), c.drawn);
        expect_state(state, c.state);
    }
}

TEST(SgrParse, ReturnsWhereTextResumes)
{
    // Offsets count from just after the bracket. "2K" resumes at 2 because the K is consumed, "5A"
    // at 1 because the A stays text, and "1;m" at 2, leaving the m to be drawn.
    struct {
        const char *after_bracket;
        int resume;
    } cases[] = {{"m", 0}, {";1m", 0}, {"K", 0}, {"1;m", 2}, {"2K", 2}, {"5A", 1}, {"31mx", 3}, {"1", 1}};
    for (const auto &c : cases) {
        sgr_state state;
        sgr_init(&state, TEXT, BACK, FONT, SIZE);
        EXPECT_EQ(sgr_parse(&state, c.after_bracket) - c.after_bracket, c.resume) << c.after_bracket;
    }
}

// Palette 0 to 8 shift by index; every other palette entry shifts the toolkit's own RGB for it
// (Fl::get_color needs no display), and packed RGB shifts as it stands.
TEST(SgrColourShift, PaletteAndRgb)
{
    struct {
        Fl_Color color;
        Fl_Color bright;
        Fl_Color faint;
    } cases[] = {
        {0, 8, 0},
        {7, 15, 7},
        {8, 16, 8},
        {9, 0xFFB1B100, 0x86313100},           // 0xC6717100
        {FL_DARK3, 0x95959500, 0x15151500},    // 0x55555500
        {FL_BLACK, 0x40404000, 0x00000000},    // 0x00000000
        {FL_WHITE, 0xFFFFFF00, 0xBFBFBF00},    // 0xFFFFFF00
        {0xBB000000, 0xFB404000, 0x7B000000},
        {0xFFFFFF00, 0xFFFFFF00, 0xBFBFBF00},
        {0x10203000, 0x50607000, 0x00000000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sgr_color_shift(c.color, SGR_SHIFT), c.bright) << std::hex << c.color;
        EXPECT_EQ(sgr_color_shift(c.color, -SGR_SHIFT), c.faint) << std::hex << c.color;
    }
}
