// Hiding, showing and scrolling to lines of an AnsiBrowser in constant time.
#include "colour_lines/ansi_browser.h"

#include <algorithm>

// Hidden lines take no height, so the toolkit's walks (drawing, scrolling, finding the line on
// screen) step over every hidden line between two shown ones and behind the last shown one:
// with a quiet channel in view that is the whole history, at every redraw. While the index is in
// use, a walk that reaches a shown line goes on at the next shown line directly.

bool AnsiBrowser::index_in_use() const
{
    return indexed_size_ == size() && indexed_last_ == Fl_Browser::item_last();
}

void AnsiBrowser::index_mark_current()
{
    indexed_size_ = size();
    indexed_last_ = Fl_Browser::item_last();
}

void *AnsiBrowser::item_first() const
{
    return index_in_use() ? first_shown_ : Fl_Browser::item_first();
}

// The shown line that a link across a hidden run leads to, else the toolkit's neighbour.
static void *across_hidden_run(const std::unordered_map<const void *, void *> &links, const void *item,
                               void *neighbour)
{
    if (links.empty())
        return neighbour;
    auto link = links.find(item);
    return link != links.end() ? link->second : neighbour;
}

void *AnsiBrowser::item_next(void *item) const
{
    if (walk_cut_)
        return nullptr;
    if (!index_in_use())
        return Fl_Browser::item_next(item);
    if (item == last_shown_)
        return nullptr;
    return across_hidden_run(next_shown_, item, Fl_Browser::item_next(item));
}

void *AnsiBrowser::item_prev(void *item) const
{
    if (!index_in_use())
        return Fl_Browser::item_prev(item);
    if (item == first_shown_)
        return nullptr;
    return across_hidden_run(prev_shown_, item, Fl_Browser::item_prev(item));
}

// A shown line behind the last shown one joins the index.
void AnsiBrowser::index_append_shown(void *line)
{
    if (last_shown_ != nullptr && Fl_Browser::item_prev(line) != last_shown_) {
        next_shown_[last_shown_] = line;
        prev_shown_[line] = last_shown_;
    }
    if (first_shown_ == nullptr)
        first_shown_ = line;
    last_shown_ = line;
}

void AnsiBrowser::add_line(const char *text)
{
    bool in_use = index_in_use();
    add(text, nullptr);
    if (!in_use) {
        index_shown_lines();
        return;
    }
    index_append_shown(Fl_Browser::item_last());
    index_mark_current();
}

void AnsiBrowser::add_hidden_line(const char *text)
{
    bool in_use = index_in_use();
    add(text, nullptr);
    walk_cut_ = true;
    Fl_Browser::hide(size());
    walk_cut_ = false;
    if (in_use)
        index_mark_current();
    else
        index_shown_lines();
}

void AnsiBrowser::clear()
{
    Fl_Browser::clear();
    index_shown_lines();
}

// The last shown line is now hidden: the shown line before it becomes the last.
void AnsiBrowser::index_drop_last_shown()
{
    void *line = last_shown_;
    auto link = prev_shown_.find(line);
    if (link != prev_shown_.end()) {
        last_shown_ = link->second;
        next_shown_.erase(last_shown_);
        prev_shown_.erase(link);
    } else if (line == first_shown_) {
        first_shown_ = last_shown_ = nullptr;
    } else {
        last_shown_ = Fl_Browser::item_prev(line);
    }
}

// Fl_Browser::hide asks Fl_Browser_::displayed whether the line is on screen, which walks
// from the top line; with the walk cut short it looks at the top line only.
void AnsiBrowser::hide_line(int line)
{
    void *item = find_line(line);
    if (item == nullptr)
        return;
    bool was_shown = !line_hidden(item);
    bool in_use = index_in_use();
    walk_cut_ = true;
    Fl_Browser::hide(line);
    walk_cut_ = false;
    redraw();
    if (!was_shown || !in_use)
        return;
    if (item == last_shown_ && line == size())
        index_drop_last_shown();
    else
        indexed_size_ = -1;
}

void AnsiBrowser::show_line(int line)
{
    void *item = find_line(line);
    if (item == nullptr)
        return;
    bool was_hidden = line_hidden(item);
    walk_cut_ = true;
    Fl_Browser::show(line);
    walk_cut_ = false;
    redraw();
    if (was_hidden)
        indexed_size_ = -1;
}

void AnsiBrowser::index_shown_lines()
{
    next_shown_.clear();
    prev_shown_.clear();
    first_shown_ = last_shown_ = nullptr;
    // A top line that is now hidden would make every redraw walk the run behind it; the first
    // shown line behind it stands at the same height, so it takes its place.
    void *top_line = top();
    void *top_replacement = nullptr;
    bool behind_top = false;
    for (void *line = Fl_Browser::item_first(); line != nullptr; line = Fl_Browser::item_next(line)) {
        behind_top = behind_top || line == top_line;
        if (line_hidden(line))
            continue;
        if (behind_top && top_replacement == nullptr)
            top_replacement = line;
        index_append_shown(line);
    }
    if (top_line != nullptr && line_hidden(top_line) && top_replacement != nullptr)
        swapping(top_line, top_replacement);
    index_mark_current();
}

void AnsiBrowser::scroll_to_bottom()
{
    int x, y, w, h;
    bbox(x, y, w, h);
    position(std::max(0, full_height() - h));
}
