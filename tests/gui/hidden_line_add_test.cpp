// A line added hidden in one step ends as add_line and hide_line of it leave the view.
#include <gtest/gtest.h>

#include "colour_lines/ansi_browser.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <string>
#include <vector>

#include "tests/support/offscreen.h"

namespace {

// Both views and the window share this size, so that the two pictures can be compared as a whole.
constexpr int VIEW_W = 300;
constexpr int VIEW_H = 200;

// One add of the chat view's pattern: shown and scrolled to, or hidden at once.
struct Step {
    // false adds the lines hidden, without scrolling.
    bool shown;
    int count;
};

// Two views that get the same lines by different routes and must not differ afterwards.
class Pair {
public:
    AnsiBrowser two_steps{0, 0, VIEW_W, VIEW_H};  // add_line, then hide_line of that line
    AnsiBrowser one_step{0, 0, VIEW_W, VIEW_H};   // add_hidden_line
    // Runs on through all steps, so each line's text is unique.
    int added = 0;

    void add(const Step &step)
    {
        for (int i = 0; i < step.count; i++) {
            added++;
            std::string text = "\x1b[3" + std::to_string(added % 8) + "mline " + std::to_string(added) + "\t#c";
            if (step.shown) {
                two_steps.add_line(text.c_str());
                one_step.add_line(text.c_str());
                two_steps.scroll_to_bottom();
                one_step.scroll_to_bottom();
            } else {
                two_steps.add_line(text.c_str());
                // Lines count from 1, so size() is the line just added.
                two_steps.hide_line(two_steps.size());
                one_step.add_hidden_line(text.c_str());
            }
        }
    }

    void expect_same(const char *when)
    {
        // Checked first, as the loop uses one view's size for both.
        ASSERT_EQ(one_step.size(), two_steps.size()) << when;
        for (int line = 1; line <= one_step.size(); line++)
            ASSERT_EQ(one_step.visible(line), two_steps.visible(line)) << when << ", line " << line;
        EXPECT_EQ(one_step.position(), two_steps.position()) << when;
        EXPECT_TRUE(capture_widget(&one_step) == capture_widget(&two_steps)) << when;
    }
};

}  // namespace

TEST(HiddenLineAdd, EndsLikeAddAndHide)
{
    Fl_Window window(VIEW_W, VIEW_H);
    // Created between the window and window.end(), so FLTK makes both views children of the
    // window. Declared after it, they are also destroyed before it.
    Pair pair;
    window.end();
    window.show();
    struct Case {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"hidden lines into an empty view", {{false, 30}}},
        {"a few shown lines, then a hidden flood", {{true, 4}, {false, 500}}},
        {"a shown line after the hidden run", {{true, 1}, {false, 50}, {true, 1}}},
        {"a screenful and more, hidden runs between", {{true, 20}, {false, 7}, {true, 3}, {false, 9}}},
    };
    // The views are not emptied between cases; each goes on from the last, up to 625 lines.
    for (const Case &c : cases) {
        for (const Step &step : c.steps)
            pair.add(step);
        pair.expect_same(c.name);
    }
    // Filtering afterwards still finds every line, whichever way it was hidden.
    for (int line = 1; line <= pair.one_step.size(); line++) {
        if (line % 5 == 0) {
            pair.one_step.show_line(line);
            pair.two_steps.show_line(line);
        }
    }
    // Both views renew their index after the single show_line calls and before scrolling.
    pair.one_step.index_shown_lines();
    pair.two_steps.index_shown_lines();
    pair.one_step.make_visible(pair.one_step.size());
    pair.two_steps.make_visible(pair.two_steps.size());
    pair.expect_same("after showing every fifth line");
}
