// Hiding, showing and scrolling to lines of an AnsiBrowser in constant time.
#include "colour_lines/ansi_browser.h"

#include <algorithm>

void *AnsiBrowser::item_next(void *item) const
{
    return walk_cut_ ? nullptr : Fl_Browser::item_next(item);
}

// Fl_Browser::hide asks Fl_Browser_::displayed whether the line is on screen, which walks
// from the top line over every line behind it that takes no height: with a quiet channel
// in view that is the whole history. With the walk cut short it looks at the top line only.
void AnsiBrowser::hide_line(int line)
{
    walk_cut_ = true;
    Fl_Browser::hide(line);
    walk_cut_ = false;
    redraw();
}

void AnsiBrowser::show_line(int line)
{
    walk_cut_ = true;
    Fl_Browser::show(line);
    walk_cut_ = false;
    redraw();
}

void AnsiBrowser::scroll_to_bottom()
{
    int x, y, w, h;
    bbox(x, y, w, h);
    position(std::max(0, full_height() - h));
}
