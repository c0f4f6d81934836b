// AnsiBrowser lines: measured as the toolkit measures them, drawn pixel by pixel offscreen.
#include <gtest/gtest.h>

#include "colour_lines/ansi_browser.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <string>
#include <vector>

#include "client/main_window.h"
#include "client/chat_view_widget.h"
#include "client/server_list.h"
#include "tests/gui/ui_test_support.h"
#include "tests/support/offscreen.h"

namespace {

// Checks how single browser lines are measured and drawn. Probe and PlainProbe open the protected
// item calls, so a test can address a line by its number. The measuring tests put the same lines
// in both and compare heights and widths, the plain toolkit list being the reference. The drawing
// tests mostly build a Line, whose draw() renders row 1 to an offscreen picture, then read pixels
// at offsets from X and Y or compare it with the picture of a second line. One test instead fills
// the program's real lists and captures the whole widgets.
class Probe : public AnsiBrowser {
public:
    Probe() : AnsiBrowser(0, 0, 600, 300) {}
    void *item(int line) const { return item_at(line); }
    int height_of(int line) const { return item_height(item_at(line)); }
    int width_of(int line) const { return item_width(item_at(line)); }
    // Calls the row drawing alone: the widget's box is not drawn first, so pixels the row leaves
    // untouched keep the surface's white.
    void draw_line(int line, int x, int y, int w, int h) const { item_draw(item_at(line), x, y, w, h); }
    // The toolkit's own accessor, against which line_text is compared.
    const char *toolkit_text(int line) const { return item_text(item_at(line)); }
    using AnsiBrowser::line_hidden;
    using AnsiBrowser::line_icon;
    using AnsiBrowser::line_text;
};

// The reference for sizes: it inherits the toolkit's measuring unchanged and only makes it
// callable.
class PlainProbe : public Fl_Browser {
public:
    PlainProbe() : Fl_Browser(0, 0, 600, 300) {}
    int height_of(int line) const { return item_height(item_at(line)); }
    int width_of(int line) const { return item_width(item_at(line)); }
};

constexpr unsigned WHITE = 0xFFFFFF;

// The current font is global to FLTK and fl_width measures in it, so fl_font has to come first.
// The cast drops any fraction, giving whole pixels to add to X.
int text_width(const char *text, Fl_Font font, Fl_Fontsize size)
{
    fl_font(font, size);
    return (int)fl_width(text);
}

// A browser with one line, drawn at (X, Y) in a row of height H.
constexpr int X = 10, Y = 4, H = 24;
constexpr Fl_Fontsize SIZE = 18;
// FLTK keeps an RGB colour in the upper three bytes with a zero low byte, so this one is 0x336699
// on screen.
constexpr Fl_Color TEXT = 0x33669900;  // a text colour no palette entry has

struct Line {
    Probe browser;
    explicit Line(const char *text, Fl_Color text_colour = TEXT)
    {
        browser.type(FL_HOLD_BROWSER);
        browser.textsize(SIZE);
        browser.textfont(FL_HELVETICA_BOLD);
        browser.textcolor(text_colour);
        // Differs from the white surface, so a pixel painted in the browser's own colour can be
        // told from one never painted. The cut-off marker's ellipse is recognised by it.
        browser.color(FL_GREEN);
        browser.add(text);
    }
    Picture draw(int w = 300, int surface_w = 0)
    {
        // A copy, because text() returns a pointer: comparing through that pointer after the
        // drawing would compare the changed bytes with themselves.
        std::string before = browser.text(1);
        // With w = 300 the surface is 320 by 32 and the row covers x 10 to 309 and y 4 to 27. The
        // margins make drawing outside the row visible.
        Picture p = draw_offscreen(surface_w ? surface_w : w + 2 * X, H + 2 * Y,
                                   [&](Fl_Image_Surface &) { browser.draw_line(1, X, Y, w, H); });
        EXPECT_EQ(before, browser.text(1)) << "the text changed while drawn";
        return p;
    }
};

}  // namespace

TEST(LineRecord, MirrorReadsIconHiddenFlagAndText)
{
    Probe b;
    b.add("first");
    b.add("second\tcolumn");
    // 4 wide, 3 high, 3 bytes a pixel.
    unsigned char pixels[4 * 3 * 3] = {};
    Fl_RGB_Image icon(pixels, 4, 3, 3);
    b.icon(2, &icon);
    b.hide(1);
    EXPECT_EQ(b.line_icon(b.item(1)), nullptr);
    EXPECT_EQ(b.line_icon(b.item(2)), &icon);
    EXPECT_TRUE(b.line_hidden(b.item(1)));
    EXPECT_FALSE(b.line_hidden(b.item(2)));
    // Both sides are char pointers, so this compares addresses: the mirror has to point at the
    // toolkit's own text, an equal copy would fail.
    EXPECT_EQ(b.line_text(b.item(2)), b.toolkit_text(2));
    EXPECT_EQ(b.height_of(1), 0);
    b.show(1);
    EXPECT_FALSE(b.line_hidden(b.item(1)));
    EXPECT_GT(b.height_of(1), 0);
}

// A line as the toolkit would measure it if its control bytes other than ESC had no width:
// they are taken out of the text behind the columns that the widths split off.
std::string without_measured_controls(const std::string &line, const int *widths, char column_char)
{
    size_t start = 0;
    // The widths end at a 0, and a null pointer means no columns. The search also stops when the
    // line has fewer separators than widths.
    for (const int *w = widths; w && *w; w++) {
        size_t split = line.find(column_char, start);
        if (split == std::string::npos)
            break;
        start = split + 1;
    }
    // Everything up to the last separator found is kept as it is. With widths {2000, 0} and TAB,
    // "a\tb\tc" becomes "a\tbc": the first TAB splits, the second is a control byte in the rest.
    // With no widths it becomes "abc".
    std::string kept = line.substr(0, start);
    // The cast matters where char is signed: the bytes of UTF-8 letters would be negative, fall
    // below 0x20 and be dropped.
    for (char c : line.substr(start))
        if (c == '\033' || ((unsigned char)c >= 0x20 && c != 0x7f))
            kept += c;
    return kept;
}

TEST(Measuring, EqualsTheToolkitWithControlBytesMeasuredAsNothing)
{
    // One fixed column of 2000 and then the rest of the line; the 0 ends the list.
    static const int chat_widths[] = {2000, 0};
    static const int server_widths[] = {240, 120, 0};
    struct Layout {
        const char *name;
        const int *widths;
        char column_char;
    } layouts[] = {{"one column", nullptr, '\t'}, {"chat", chat_widths, '\t'}, {"server", server_widths, ','}};
    const char *lines[] = {
        "plain text", "", "@C4<nick> hello\n\t#chan", "@b@ibold italic", "@s small", "@l large",
        "@M@c medium", "@F4@S20 courier", "@B12 34", "@@at", "@.@x", "@", "@-", "@u under", "@N@r right",
        "@xabc", "@C4", "a\033[31mred\033[0m and more", "x,y,z", "@S20a,@S30b,@lc", "a\tb\tc",
        "@C4 \t@S30x", "host,6667,@S8tiny", "not \x16reverse\x1d\x7f\n", "a\x01,b\r\n\tc\x1b[1m",
    };
    unsigned char pixels[20 * 30 * 3] = {};
    Fl_RGB_Image icon(pixels, 20, 30, 3);
    for (const Layout &layout : layouts) {
        // The icon is 30 high, taller than a line of 13-point text, so the second pass checks its
        // share in the height as well as in the width.
        for (bool with_icon : {false, true}) {
            Probe mine;
            PlainProbe theirs;
            // Both browsers get their settings from one loop, so they can differ only in the text
            // added. The casts give the list a single element type.
            for (Fl_Browser *b : {(Fl_Browser *)&mine, (Fl_Browser *)&theirs}) {
                if (layout.widths)
                    b->column_widths(layout.widths);
                b->column_char(layout.column_char);
                b->textsize(13);
                for (const char *line : lines) {
                    // Only the reference gets the cleaned text; the browser under test has to skip
                    // the control bytes by itself.
                    if (b == &mine)
                        b->add(line);
                    else
                        b->add(without_measured_controls(line, layout.widths, layout.column_char).c_str());
                    // size() is the number of the line just added, as browser lines count from 1.
                    if (with_icon)
                        b->icon(b->size(), &icon);
                }
            }
            // Line i was made from lines[i - 1], since the array counts from 0.
            for (int i = 1; i <= mine.size(); i++) {
                SCOPED_TRACE(std::string(layout.name) + (with_icon ? " icon: " : ": ") + lines[i - 1]);
                EXPECT_EQ(mine.height_of(i), theirs.height_of(i));
                EXPECT_EQ(mine.width_of(i), theirs.width_of(i));
            }
        }
    }
}

// The reference is given the code already in range: fonts stay within 0 to 15 and sizes within 1
// to 96. "@b@F40x" must equal "@F15x", so @F replaces the font and the earlier bold does not add
// to it. The twenty-digit size has to end at 96, not wrap round.
TEST(Measuring, FontAndSizeCodesAreClamped)
{
    struct {
        const char *hostile;
        const char *clamped;
    } cases[] = {
        {"@F40x", "@F15x"}, {"@F-3x", "@F0x"},  {"@S100000x", "@S96x"},       {"@S0x", "@S1x"},
        {"@S-5x", "@S1x"},  {"@b@F40x", "@F15x"}, {"a,@S99999999999999999999b", "a,@S96b"},
    };
    // Only the last case has a comma; it puts the code at the start of the second column.
    static const int widths[] = {100, 0};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hostile);
        Probe mine;
        PlainProbe theirs;
        mine.column_widths(widths);
        theirs.column_widths(widths);
        mine.column_char(',');
        theirs.column_char(',');
        mine.add(c.hostile);
        theirs.add(c.clamped);
        EXPECT_EQ(mine.height_of(1), theirs.height_of(1));
        EXPECT_EQ(mine.width_of(1), theirs.width_of(1));
    }
}

// Server text can stand at the start of any column of any of the four lists.
TEST(Drawing, HostileFormatCodesInAllFourLists)
{
    const char *codes[] = {"@F40", "@F-3", "@S100000", "@S0", "@S-5"};
    ScratchFolder folder;
    std::string servers;
    for (const char *code : codes)
        servers += std::string(code) + "host," + code + "6667," + code + "net\n";
    // Written before select_server_cb runs; the size check further down expects the list window to
    // hold at least these five rows.
    folder.write("servers.lst", servers);
    main_window_build();
    select_server_cb(nullptr, nullptr);
    AnsiBrowser *server_browser = static_cast<AnsiBrowser *>(server_list_window->child(0));
    // Generic, because the three lists need not share one browser type. Each code is added twice:
    // at the start of both columns, and behind an escape sequence.
    auto add_lines = [&codes](auto *b) {
        for (const char *code : codes) {
            b->add((std::string(code) + "text\t" + code + "#chan").c_str());
            b->add((std::string("\033[1m") + code).c_str());
        }
    };
    add_lines(chat_browser);
    add_lines(user_browser);
    add_lines(channel_browser);
    // Five codes with two lines each. The count is exact only for the chat view; the other lists
    // are merely required to have five lines or more.
    ASSERT_EQ(chat_browser->size(), 10);
    for (Fl_Browser_ *b : {(Fl_Browser_ *)chat_browser, (Fl_Browser_ *)user_browser, (Fl_Browser_ *)channel_browser,
                           (Fl_Browser_ *)server_browser}) {
        if (b != chat_browser) {
            ASSERT_GE(static_cast<AnsiBrowser *>(b)->size(), 5);
            // Makes the capture go through the drawing of a selected row too.
            static_cast<AnsiBrowser *>(b)->select(2);
        }
        Picture p = capture_widget(b);
        // Asks only that something was painted; the point is that the drawing returns.
        EXPECT_LT(p.count(WHITE), p.w * p.h);
    }
    server_list_window->hide();
}

// Text starts 3 pixels into the column, so the first segment covers X + 3 up to X + 3 + its width,
// and the next begins there. Glyph colours are counted with a threshold of 10, since smoothed
// edges give blended pixels; fills and lines are checked at exact positions.
TEST(Drawing, SgrColoursFillsAndUnderline)
{
    const int w_a = text_width("ab", FL_HELVETICA_BOLD, SIZE);
    const int w_word = text_width("MMM", FL_HELVETICA_BOLD, SIZE);
    {
        SCOPED_TRACE("red word, then the column colour after a reset");
        Picture p = Line("\033[31mMMM\033[0mMMM").draw();
        EXPECT_GT(p.count(0xBB0000, X + 3, 0, X + 3 + w_word, p.h), 10);
        EXPECT_EQ(p.count(0xBB0000, X + 3 + w_word, 0, p.w, p.h), 0);
        EXPECT_GT(p.count(rgb_of(TEXT), X + 3 + w_word, 0, X + 3 + 2 * w_word, p.h), 10);
    }
    {
        SCOPED_TRACE("red background fills the segment's box on an unselected line");
        Picture p = Line("ab\033[41mMMM").draw();
        // The pixels just outside the left, right and top edges must stay white, which fixes the
        // box to the segment's width and the row's height.
        EXPECT_EQ(p.at(X + 3 + w_a - 1, Y), WHITE);
        EXPECT_EQ(p.at(X + 3 + w_a, Y), 0xD00000u);
        EXPECT_EQ(p.at(X + 2 + w_a + w_word, Y + H - 1), 0xD00000u);
        EXPECT_EQ(p.at(X + 3 + w_a + w_word, Y), WHITE);
        EXPECT_EQ(p.at(X + 3 + w_a, Y - 1), WHITE);
    }
    {
        SCOPED_TRACE("selected line: no fill, text in the contrast of its colour");
        Line line("ab\033[41m\033[31mMMM");
        line.browser.selection_color(FL_DARK_BLUE);
        line.browser.select(1);
        Picture p = line.draw();
        EXPECT_EQ(p.count(0xD00000), 0);
        EXPECT_EQ(p.count(0xBB0000), 0);
        // fl_contrast takes the colour in FLTK's form, so 0xBB0000 is shifted up one byte.
        EXPECT_GT(p.count(rgb_of(fl_contrast(0xBB000000, FL_DARK_BLUE))), 10);
    }
    {
        SCOPED_TRACE("underline from each segment's left edge to one short of its right");
        Picture p = Line("ab\033[4mMMM").draw();
        int bottom = Y + H - 1;
        // If "ab" were 20 wide and "MMM" 45, the line would run from x 33 to 77, which is 45
        // pixels. The exact count also shows that "ab" has no underline.
        EXPECT_EQ(p.count(rgb_of(TEXT), 0, bottom, p.w, bottom + 1), w_word);
        EXPECT_EQ(p.at(X + 3 + w_a, bottom), rgb_of(TEXT));
        EXPECT_EQ(p.at(X + 2 + w_a + w_word, bottom), rgb_of(TEXT));
    }
    {
        SCOPED_TRACE("inactive widget: every segment in the inactive text colour");
        Line line("\033[31mMMM\033[1;94mMMM");
        line.browser.deactivate();
        Picture p = line.draw();
        EXPECT_EQ(p.count(0xBB0000), 0);
        // The second word asks for bold bright blue, the first for red; both have to end in the
        // same inactive colour.
        EXPECT_GT(p.count(rgb_of(fl_inactive(TEXT)), X + 3 + w_word, 0, p.w, p.h), 10);
        EXPECT_GT(p.count(rgb_of(fl_inactive(TEXT)), 0, 0, X + 3 + w_word, p.h), 10);
    }
}

TEST(Drawing, FormatCodesThatDrawAtOnce)
{
    const unsigned colour_12 = rgb_of(12);
    {
        SCOPED_TRACE("@B12 fills the column on an unselected line only");
        Line unselected("@B12 34");
        Picture p = unselected.draw();
        // The fill begins at X, not at the text's X + 3, and covers all 300 pixels up to X + 299.
        // The number ends at the blank, so "34" is not part of it.
        EXPECT_EQ(p.at(X, Y), colour_12);
        EXPECT_EQ(p.at(X + 299, Y + H - 1), colour_12);
        EXPECT_EQ(p.at(X + 300, Y), WHITE);
        Line selected("@B12 34");
        selected.browser.select(1);
        EXPECT_EQ(selected.draw().count(colour_12), 0);
    }
    {
        SCOPED_TRACE("@- draws two rules from X + 3 to the column's right end less 3");
        Picture p = Line("@-").draw(200);
        int ymid = Y + H / 2;
        EXPECT_EQ(p.at(X + 2, ymid), WHITE);
        EXPECT_EQ(p.at(X + 3, ymid), rgb_of(FL_DARK3));
        EXPECT_EQ(p.at(X + 3, ymid + 1), rgb_of(FL_LIGHT3));
        EXPECT_EQ(p.at(X + 197, ymid), rgb_of(FL_DARK3));
        EXPECT_EQ(p.at(X + 197, ymid + 1), rgb_of(FL_LIGHT3));
        EXPECT_EQ(p.at(X + 198, ymid), WHITE);
        // From X + 3 to X + 197 inclusive is 195 pixels.
        EXPECT_EQ(p.count(rgb_of(FL_DARK3)), 195);
    }
    {
        SCOPED_TRACE("@u underlines the whole column in the text colour of that moment");
        Picture p = Line("@C1@u@C4x").draw(200);
        // The @C4 behind @u must not recolour the line already drawn. Its span is that of the @-
        // rules, hence 195 again.
        EXPECT_EQ(p.count(rgb_of(1), 0, Y + H - 1, p.w, Y + H), 195);
    }
}

// Lines whose codes and sequences must draw exactly what a plain text draws.
TEST(Drawing, CodesAndSequencesThatDrawAsPlainText)
{
    // "@C" without digits means colour 0, black, so "@CAB" is compared with the SGR black of
    // "\033[30mAB". An unfinished sequence loses only its ESC and keeps the rest as text, while a
    // complete one such as "\033[2K" vanishes whole.
    struct {
        const char *line;
        const char *plain;  // drawn with no format character
    } cases[] = {
        {"@@x", "@x"},
        {"@.@x", "@x"},
        {"@", ""},
        {"@xabc", "abc"},
        {"@CAB", "\033[30mAB"},
        {"@cabc", "abc"},
        {"@rabc", "abc"},
        {"a\033b", "ab"},
        {"ab\033", "ab"},
        {"\033[mx", "mx"},
        {"\033[1;mx", "mx"},
        {"\033[5Ax", "Ax"},
        {"\033[2Kx", "x"},
        {"a@Cb", "a@Cb"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Line coded(c.line);
        Line plain(c.plain);
        // Makes "@" an ordinary character in the reference, so "@x" there is drawn literally.
        // Escape sequences still work in it.
        plain.browser.format_char('\x01');
        Picture got = coded.draw();
        Picture want = plain.draw();
        EXPECT_TRUE(got == want);
    }
    Line empty("");
    // All 320 * 32 = 10240 pixels stay white.
    EXPECT_EQ(empty.draw().count(WHITE), (300 + 2 * X) * (H + 2 * Y));
}

// The toolkit draws a control byte as "^X", wider than it measures it, so text behind one was
// cut off; every control byte other than ESC draws as nothing, and takes no room in a run.
TEST(Drawing, ControlBytesDrawAsNothing)
{
    static const int chat_widths[] = {2000, 0};
    std::string every_control;
    // Starts at 1 because a zero byte would end the C string given to add().
    for (int c = 1; c < 0x20; c++)
        if (c != '\t' && c != '\033')
            every_control += (char)c;
    struct {
        const char *name;
        std::string line;
        std::string plain;
        const int *widths;
    } cases[] = {
        {"reverse and italic codes inside", "not \x16reverse\x1d here", "not reverse here", nullptr},
        {"every control byte and DEL", "a" + every_control + "\x7f" "b\tc", "abc", nullptr},
        {"at the start and the end", "\x16" "ab\x1d", "ab", nullptr},
        {"chat line: LF before the channel, clipped column", "\x16not \x1dreverse\n\t#chan",
         "not reverse\t#chan", chat_widths},
        {"LF inside underline and background runs", "\033[4;41mab\ncd\n\033[0m ef\n",
         "\033[4;41mabcd\033[0m ef", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Line coded(c.line.c_str());
        Line plain(c.plain.c_str());
        if (c.widths) {
            coded.browser.column_widths(c.widths);
            plain.browser.column_widths(c.widths);
        }
        Picture got = coded.draw();
        // Equal pictures mean the text behind a control byte has not moved, and that underline and
        // background runs close up over it.
        EXPECT_TRUE(got == plain.draw());
        // Two blank pictures would also be equal, so some text must really have been drawn.
        EXPECT_GT(got.count(rgb_of(TEXT)), 10);
    }
}

// Bright and faint shift a palette text colour from its own RGB: server bold on the chat view's
// white text on FL_DARK3 stays white, never the 0x404040 of an index read as RGB.
TEST(Drawing, BrightAndFaintOfPaletteTextColours)
{
    // Bold white is already at the top and has to stay 0xFFFFFF. Faint white is 0xFF less 0x40,
    // giving 0xBF in each channel. Dark red rises to 0xBF4040, its empty channels coming up to
    // 0x40.
    struct {
        const char *name;
        Fl_Color text;
        const char *sequence;
        unsigned drawn;
    } cases[] = {
        {"bold on white", FL_WHITE, "\033[1m", 0xFFFFFF},
        {"faint on white", FL_WHITE, "\033[2m", 0xBFBFBF},
        {"bold on dark red", FL_DARK_RED, "\033[1m", 0xBF4040},
        {"bold on palette 8 by index", FL_INACTIVE_COLOR, "\033[1m", rgb_of(16)},
    };
    // "@B" fills the column with the chat view's ground, as the widget's box would.
    const std::string ground = "@B" + std::to_string(FL_DARK3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The sequence begins with ESC, which ends the number of the "@B" code.
        Picture p = Line((ground + c.sequence + "MMM").c_str(), c.text).draw();
        EXPECT_GT(p.count(c.drawn, X, Y, X + 300, Y + H), 10);
        EXPECT_EQ(p.count(0x404040), 0);
    }
}

TEST(Drawing, CutOffMarkerAndColumns)
{
    // Columns start at X, X + 240 and X + 360, and their text 3 pixels further in.
    static const int server_widths[] = {240, 120, 0};
    std::string long_text(60, 'W');
    const int w_a = text_width("ab", FL_HELVETICA_BOLD, SIZE);
    const int ymid = Y + H / 2;
    {
        SCOPED_TRACE("first server column cut: ellipse in the final background, triangle tip at X + 237");
        // The reset stands at the end of the cut text, so the background in force there is the
        // browser's green and not the red still visible beside the marker.
        Line line(("ab\033[41m" + long_text + "\033[0m,port,net").c_str());
        line.browser.column_widths(server_widths);
        line.browser.column_char(',');
        Picture p = line.draw(600);
        EXPECT_EQ(p.at(X + 236, ymid), 0x000000u);
        EXPECT_EQ(p.at(X + 233, ymid - 2), 0x000000u);
        EXPECT_EQ(p.at(X + 232, Y + 4), rgb_of(FL_GREEN));
        EXPECT_EQ(p.at(X + 238, Y), 0xD00000u);
        EXPECT_EQ(p.at(X + 239, Y), WHITE);
        EXPECT_EQ(p.at(X + 2 + w_a, Y), WHITE);
        EXPECT_EQ(p.at(X + 3 + w_a, Y), 0xD00000u);
        // Nothing of the long first column may spill into the second, neither its fill nor its
        // text.
        EXPECT_EQ(p.count(0xD00000, X + 240, 0, p.w, p.h), 0);
        EXPECT_EQ(p.count(rgb_of(TEXT), X + 240, 0, X + 243, p.h), 0);
        EXPECT_GT(p.count(rgb_of(TEXT), X + 243, 0, X + 360, p.h), 10);
        EXPECT_GT(p.count(rgb_of(TEXT), X + 363, 0, p.w, p.h), 10);
    }
    const int w_word = text_width("MMM", FL_HELVETICA_BOLD, SIZE);
    {
        SCOPED_TRACE("text that exactly fills the room is not cut");
        // The column is the word plus 4 pixels, just enough to hold it. Nothing else here is pure
        // black, so any black pixel belongs to the marker.
        EXPECT_EQ(Line("MMM").draw(w_word + 4).count(0x000000), 0);
        EXPECT_EQ(Line("MMM\033[0m").draw(w_word + 4).count(0x000000), 0);
        // One more character behind the reset is enough to bring the marker.
        EXPECT_GT(Line("MMM\033[0mx").draw(w_word + 4).count(0x000000), 5);
        EXPECT_EQ(Line("MMM\x16\n").draw(w_word + 4).count(0x000000), 0) << "control bytes take no room";
    }
    {
        SCOPED_TRACE("chat line: the channel column shows only when W is more than 2006");
        static const int chat_widths[] = {2000, 0};
        Line line("@C4MMM\t#chan");
        line.browser.column_widths(chat_widths);
        // Leaves 6 pixels for the second column, in which nothing is drawn; 2007 leaves 7. Both
        // use a surface 2050 wide, so the area to the right is the same.
        Picture narrow = line.draw(2006, 2050);
        EXPECT_GT(narrow.count(rgb_of(4), X, 0, X + 3 + w_word, narrow.h), 10);
        // From X + 2000 to the surface's edge is 40 pixels by 32 rows, all white.
        EXPECT_EQ(narrow.count(WHITE, X + 2000, 0, narrow.w, narrow.h), (narrow.w - X - 2000) * narrow.h);
        Picture wide = line.draw(2007, 2050);
        EXPECT_LT(wide.count(WHITE, X + 2000, 0, wide.w, wide.h), (wide.w - X - 2000) * wide.h);
    }
}

TEST(Drawing, IconAndNarrowBox)
{
    // Declared before the icon because Fl_RGB_Image refers to these bytes without copying them.
    // Setting each third byte makes every pixel pure red.
    std::vector<unsigned char> red(5 * 4 * 3);
    for (size_t i = 0; i < red.size(); i += 3)
        red[i] = 0xFF;
    Fl_RGB_Image icon(red.data(), 5, 4, 3);
    Line line("@B12abc");
    line.browser.icon(1, &icon);
    Picture p = line.draw();
    // The icon's 5 by 4 pixels cover X + 2 to X + 6 and Y + 1 to Y + 4.
    EXPECT_EQ(p.at(X + 2, Y + 1), 0xFF0000u);
    EXPECT_EQ(p.at(X + 6, Y + 4), 0xFF0000u);
    EXPECT_EQ(p.at(X + 1, Y + 1), WHITE);
    EXPECT_EQ(p.at(X + 7, Y), rgb_of(12));  // the fill starts after the icon
    // At a width of 6 the row draws nothing at all, not even the icon or the fill.
    Picture none = line.draw(6);
    EXPECT_EQ(none.count(WHITE), none.w * none.h);
}
