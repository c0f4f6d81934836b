// Hiding, showing and scrolling in AnsiBrowser give the toolkit's own results.
#include "colour_lines/ansi_browser.h"

#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <string>
#include <vector>

#include "tests/support/offscreen.h"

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

namespace {

// Counts the steps of the toolkit's walks over the lines.
class CountingBrowser : public ProbeBrowser {
public:
    void *item_next(void *item) const override
    {
        steps++;
        return ProbeBrowser::item_next(item);
    }
    mutable long steps = 0;
};

// One line of a scenario: shown or hidden once added.
using ShownRule = bool (*)(int line);

}  // namespace

// The index of shown lines changes how far the toolkit walks, never what it shows: against a
// browser that walks every line, the same lines are drawn at every scroll position.
TEST(LineVisibility, IndexedWalksShowWhatFullWalksShow)
{
    struct Case {
        const char *name;
        int lines;
        ShownRule shown;
    } cases[] = {
        {"quiet channel, history hidden behind", 3000, [](int i) { return i <= 5; }},
        {"shown lines spread over hidden runs", 3000, [](int i) { return i % 397 == 1 || i > 2990; }},
        {"most lines shown", 600, [](int i) { return i % 10 != 0; }},
        {"every line hidden", 500, [](int) { return false; }},
        {"only the last line shown", 500, [](int i) { return i == 500; }},
    };
    for (const Case &c : cases) {
        ProbeBrowser indexed, full;
        for (int i = 1; i <= c.lines; i++) {
            std::string text = "line " + std::to_string(i);
            indexed.add_line(text.c_str());
            full.add(text.c_str());
            if (!c.shown(i)) {
                indexed.hide_line(i);
                full.hide_line(i);
            }
        }
        for (int step = 0; step < 3; step++) {
            if (step == 0) {
                indexed.scroll_to_bottom();
                full.scroll_to_bottom();
            } else {
                int position = step == 1 ? 0 : full.position() / 2 + 7;
                indexed.position(position);
                full.position(position);
            }
            EXPECT_EQ(capture_widget(&indexed), capture_widget(&full)) << c.name << ", step " << step;
            EXPECT_EQ(indexed.position(), full.position()) << c.name;
            // A hidden line is not on screen, whatever the toolkit's walk says of it.
            for (int i = 1; i <= c.lines; i++) {
                if (c.shown(i)) {
                    ASSERT_EQ(indexed.displayed(i), full.displayed(i)) << c.name << ", line " << i;
                }
            }
        }
    }
}

// Filtering shows and hides lines inside the list, the top line among them; after the index is
// rebuilt the view shows what the toolkit's own walk shows.
TEST(LineVisibility, RebuiltIndexAfterFilteringAndClearing)
{
    ProbeBrowser indexed, full;
    for (int i = 1; i <= 400; i++) {
        std::string text = "line " + std::to_string(i);
        indexed.add_line(text.c_str());
        full.add(text.c_str());
    }
    for (ProbeBrowser *b : {&indexed, &full}) {
        b->position(b->full() / 2);
        capture_widget(b);  // the top line is now one in the middle
        for (int i = 1; i <= 400; i++) {
            if (i % 50 == 3)
                b->show_line(i);
            else
                b->hide_line(i);
        }
        b->make_visible(400);
    }
    indexed.index_shown_lines();
    EXPECT_EQ(capture_widget(&indexed), capture_widget(&full));
    EXPECT_EQ(indexed.position(), full.position());

    indexed.clear();
    indexed.add_line("after clear");
    indexed.add_line("second");
    int two_lines = indexed.full();
    indexed.hide_line(1);
    EXPECT_EQ(indexed.full() * 2, two_lines);
    capture_widget(&indexed);
    EXPECT_EQ(indexed.displayed(2), 1);
}

TEST(LineVisibility, WalksSkipHiddenRuns)
{
    struct Case {
        const char *name;
        ShownRule shown;
    } cases[] = {
        {"a few shown lines, then hidden ones", [](int i) { return i <= 5; }},
        {"shown lines 20,000 apart", [](int i) { return i % 20000 == 1; }},
        {"nothing shown", [](int) { return false; }},
    };
    for (const Case &c : cases) {
        CountingBrowser b;
        for (int i = 1; i <= 100000; i++) {
            b.add_line("text");
            if (!c.shown(i))
                b.hide_line(i);
        }
        b.steps = 0;
        capture_widget(&b);
        EXPECT_LT(b.steps, 20) << c.name << ": a draw";
        b.steps = 0;
        b.textsize(20);
        b.hide_line(b.size());
        EXPECT_LT(b.steps, 20) << c.name << ": a new text size and a hidden line";
    }

    // Filtering hid the top line, and a long hidden run follows it.
    CountingBrowser b;
    for (int i = 1; i <= 100000; i++)
        b.add_line("text");
    b.position(b.full() / 2);
    capture_widget(&b);
    for (int i = 1; i <= 100000; i++) {
        if (i > 99990)
            b.show_line(i);
        else
            b.hide_line(i);
    }
    b.index_shown_lines();
    b.steps = 0;
    capture_widget(&b);
    capture_widget(&b);
    EXPECT_LT(b.steps, 40) << "two draws after hiding the top line";
}
