// The client's line-list widget: Fl_Browser lines drawn with ANSI SGR colours and "@" codes.
#pragma once

#include <FL/Fl_Browser.H>

#include <unordered_map>

class AnsiBrowser : public Fl_Browser {
public:
    AnsiBrowser(int x, int y, int w, int h, const char *label = nullptr);

    // Fl_Browser::add with no data, keeping the index of shown lines up to date.
    void add_line(const char *text);
    // add_line and hide_line of the new line in one step: a line that is never shown changes
    // neither the index of shown lines nor the drawing.
    void add_hidden_line(const char *text);
    // Fl_Browser::clear, and the index of shown lines with it.
    void clear();
    // Fl_Browser::hide(int) and show(int) without the walk from the top line that asks
    // whether the line is on screen; the widget is redrawn instead.
    void hide_line(int line);
    void show_line(int line);
    // Rebuilds the index of shown lines after hide_line/show_line inside the list.
    void index_shown_lines();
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
    // Walks over shown lines that skip runs of hidden ones, while the index is in use.
    void *item_first() const override;
    void *item_next(void *item) const override;
    void *item_prev(void *item) const override;

private:
    bool index_in_use() const;
    void index_mark_current();
    void index_append_shown(void *line);
    void index_drop_last_shown();

    bool walk_cut_ = false;  // while set, item_next ends every walk at once
    // The index of shown lines: the first and the last, and a link across each run of hidden
    // lines between two shown ones. In use only while the list still has the size and the last
    // line it had when the index was last brought up to date.
    void *first_shown_ = nullptr;
    void *last_shown_ = nullptr;
    std::unordered_map<const void *, void *> next_shown_;
    std::unordered_map<const void *, void *> prev_shown_;
    int indexed_size_ = -1;
    void *indexed_last_ = nullptr;
};
