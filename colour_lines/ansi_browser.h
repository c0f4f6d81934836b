// The client's line-list widget: Fl_Browser lines drawn with ANSI SGR colours and "@" codes.
#pragma once

#include <FL/Fl_Browser.H>

class AnsiBrowser : public Fl_Browser {
public:
    AnsiBrowser(int x, int y, int w, int h, const char *label = nullptr);

    // Fl_Browser::hide(int) and show(int) without the walk from the top line that asks
    // whether the line is on screen; the widget is redrawn instead.
    void hide_line(int line);
    void show_line(int line);
    // The scroll position that puts the last line at the bottom edge, without walking the list.
    void scroll_to_bottom();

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
    void *item_next(void *item) const override;

private:
    bool walk_cut_ = false;  // while set, item_next ends every walk at once
};
