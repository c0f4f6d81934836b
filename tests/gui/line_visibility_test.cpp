// Hiding, showing and scrolling in AnsiBrowser give the toolkit's own results.
#include "colour_lines/ansi_browser.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

namespace {

// Exposes the scroll position computed by the toolkit's own walk, for comparison.
class ProbeBrowser : public AnsiBrowser {
public:
    ProbeBrowser() : AnsiBrowser(0, 0, 400, 200) {}
    int full() const { return full_height(); }
};

}  // namespace

TEST(LineVisibility, HideAndShowActOnTheNamedLineOnly)
{
    ProbeBrowser b;
    for (int i = 1; i <= 3000; i++) {
        char text[32];
        snprintf(text, sizeof text, "line %d", i);
        b.add(text);
        if (i % 3 != 0)
            b.hide_line(i);
    }
    for (int i = 1; i <= 3000; i++)
        ASSERT_EQ(b.visible(i) != 0, i % 3 == 0) << i;
    int line_height = b.full() / 1000;
    EXPECT_EQ(b.full(), 1000 * line_height);

    b.show_line(1);
    b.show_line(1);  // showing a shown line changes nothing
    b.hide_line(3000);
    b.hide_line(3000);
    EXPECT_TRUE(b.visible(1));
    EXPECT_FALSE(b.visible(3000));
    EXPECT_EQ(b.full(), 1000 * line_height);
    EXPECT_STREQ(b.text(2999), "line 2999");
}

TEST(LineVisibility, ScrollToBottomMatchesLinePositionBottom)
{
    for (int count : {0, 3, 12, 3000}) {
        ProbeBrowser fast, slow;
        for (int i = 1; i <= count; i++) {
            fast.add("some text");
            slow.add("some text");
            if (i % 3 == 1) {
                fast.hide_line(i);
                slow.hide(i);
            }
        }
        fast.scroll_to_bottom();
        if (count > 0)
            slow.lineposition(count, Fl_Browser::BOTTOM);
        EXPECT_EQ(fast.position(), slow.position()) << count;
    }
}
