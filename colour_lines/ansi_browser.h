// The client's line-list widget: Fl_Browser lines drawn with ANSI SGR colours and "@" codes.
#pragma once

#include <FL/Fl_Browser.H>

// The settings of a line list that each of its lines is measured and drawn with.
struct ansi_list_style {
    const int *column_widths;  // ended by 0
    char column_char;
    char format_char;
    Fl_Font font;
    Fl_Fontsize size;
    Fl_Color text_color;
    Fl_Color background;
    Fl_Color selection;
    bool active;
};

// Draws one line in its row: its icon, its columns with their "@" codes and SGR sequences,
// and a marker where text is cut off at a column's end. The text reads the same afterwards;
// while it is drawn, each segment is ended by a NUL of its own.
void ansi_draw_line(char *text, Fl_Image *icon, bool selected, const ansi_list_style &style, int x, int y, int w,
                    int h);
// The line's height and width as the toolkit measures them, with "@F" and "@S" clamped to fonts
// and sizes it can open. *list_font tells whether the height is the list's own line height:
// no column sets a font or size of its own, and the line has text and no icon.
int ansi_line_height(const char *text, const Fl_Image *icon, const ansi_list_style &style,
                     bool *list_font = nullptr);
int ansi_line_width(const char *text, const Fl_Image *icon, const ansi_list_style &style);
// How wide one column's text (no column character in it) is drawn: behind its "@" codes, each
// segment in the font and size that the escape sequences before it leave, control bytes as
// nothing. font and size are the list's.
int ansi_drawn_width(const char *column, char format_char, Fl_Font font, Fl_Fontsize size);
// Where the text of a column, which ends at end or at a NUL, begins behind its "@" codes.
const char *ansi_text_after_codes(const char *column, const char *end, char format_char);

class AnsiBrowser : public Fl_Browser {
public:
    AnsiBrowser(int x, int y, int w, int h, const char *label = nullptr);

protected:
    // Draws the line's columns with their "@" codes and SGR sequences, marks text cut off
    // at a column's end. Leaves the line's text as it was.
    void item_draw(void *item, int x, int y, int w, int h) const override;
    // The toolkit's measuring, with "@F" and "@S" clamped to fonts and sizes it can open.
    int item_height(void *item) const override;
    int item_width(void *item) const override;
    // What the toolkit keeps of a line beside its text, read from its item pointer.
    static Fl_Image *line_icon(void *item);
    static bool line_hidden(void *item);
    static const char *line_text(void *item);

private:
    ansi_list_style list_style() const;
};
