// The client's line-list widget: Fl_Browser lines drawn with ANSI SGR colours and "@" codes.
#include "colour_lines/ansi_browser.h"

AnsiBrowser::AnsiBrowser(int x, int y, int w, int h, const char *label) : Fl_Browser(x, y, w, h, label) {}

void AnsiBrowser::item_draw(void *item, int x, int y, int w, int h) const
{
    Fl_Browser::item_draw(item, x, y, w, h);
}

int AnsiBrowser::item_height(void *item) const
{
    return Fl_Browser::item_height(item);
}

int AnsiBrowser::item_width(void *item) const
{
    return Fl_Browser::item_width(item);
}
