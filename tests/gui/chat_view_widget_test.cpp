// The chat view's widget: lines by number, views built from its filing lists, the walk over the view.
#include "client/chat_view_widget.h"

#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <string>
#include <vector>

#include "client/channel_mention.h"
#include "client/chat_view.h"
#include "tests/support/offscreen.h"

namespace {

constexpr int VIEW_W = 300;
constexpr int VIEW_H = 200;

// Counts the steps of the toolkit's walks and shows the kept full height.
class Probe : public ChatView {
public:
    Probe() : ChatView(0, 0, VIEW_W, VIEW_H) {}
    int full() const { return full_height(); }
    // The toolkit moves from line to line through this virtual method, so counting here catches
    // its walks without changing them. The counter is mutable because the method is const, and a
    // test sets it to 0 just before the part it measures.
    void *item_next(void *item) const override
    {
        steps++;
        return ChatView::item_next(item);
    }
    mutable long steps = 0;
};

// fl_height() reports on the font set last, so fl_font() must come first; the drawing font stays
// changed afterwards. The result matches plain lines only while the view draws in Helvetica.
int list_line_height(Fl_Fontsize size)
{
    fl_font(FL_HELVETICA, size);
    return fl_height();
}

std::string shown(const ChatView &view)
{
    std::string result;
    for (int i = 1; i <= view.size(); i++)
        result += view.visible(i) ? '1' : '0';
    return result;
}

}  // namespace

TEST(ChatViewWidget, LinesByNumberHideAndShow)
{
    // Every third line is added shown, so 1000 of the 3000 count towards the full height and the
    // hidden ones add nothing.
    Probe view;
    for (int i = 1; i <= 3000; i++) {
        std::string text = "line " + std::to_string(i) + "\t#c";
        if (i % 3 == 0)
            view.add(text.c_str());
        else
            view.add_hidden(text.c_str());
    }
    ASSERT_EQ(view.size(), 3000);
    for (int i = 1; i <= 3000; i++)
        ASSERT_EQ(view.visible(i) != 0, i % 3 == 0) << i;
    const int line_height = list_line_height(FL_NORMAL_SIZE);
    EXPECT_EQ(view.full(), 1000 * line_height);

    view.show(1);
    view.show(1);  // showing a shown line changes nothing
    view.hide(3000);
    view.hide(3000);
    view.hide(0);
    view.show(3001);
    EXPECT_TRUE(view.visible(1));
    EXPECT_FALSE(view.visible(3000));
    EXPECT_FALSE(view.visible(0));
    EXPECT_FALSE(view.visible(3001));
    EXPECT_EQ(view.full(), 1000 * line_height);
    EXPECT_STREQ(view.text(2999), "line 2999\t#c");
    EXPECT_EQ(view.text(0), nullptr);
    EXPECT_EQ(view.text(3001), nullptr);

    // A new text size re-measures what is kept; a line of its own size keeps its height.
    view.add("@mown size\t#c");
    // The new line starts with a size code, so its height is whatever it adds to the 1000 plain
    // lines. After the size change that part must be the same while the plain lines grow.
    int own = view.full() - 1000 * line_height;
    view.textsize(24);
    EXPECT_EQ(view.full(), 1000 * list_line_height(24) + own);

    view.clear();
    EXPECT_EQ(view.size(), 0);
    EXPECT_EQ(view.full(), 0);
    EXPECT_EQ(view.text(1), nullptr);
}

// However long the history, a draw, a text size change and a hidden line walk only the lines
// in view (and the few around the top line).
TEST(ChatViewWidget, WalksMeetOnlyTheView)
{
    struct Case {
        const char *name;
        bool (*shown)(int line);
    } cases[] = {
        {"a few shown lines, then hidden ones", [](int i) { return i <= 5; }},
        {"shown lines 20,000 apart", [](int i) { return i % 20000 == 1; }},
        {"nothing shown", [](int) { return false; }},
    };
    for (const Case &c : cases) {
        Probe view;
        for (int i = 1; i <= 100000; i++) {
            if (c.shown(i))
                view.add("text\t#a");
            else
                view.add_hidden("text\t#b");
        }
        // Reset after the filling, so that steps taken while adding lines are not counted.
        view.steps = 0;
        capture_widget(&view);
        EXPECT_LT(view.steps, 20) << c.name << ": a draw";
        view.steps = 0;
        view.textsize(20);
        view.add_hidden("text\t#b");
        capture_widget(&view);
        EXPECT_LT(view.steps, 20) << c.name << ": a new text size and a hidden line";
    }

    // A pick of a quiet channel after a view of every line, scrolled to its middle.
    Probe view;
    for (int i = 1; i <= 100000; i++)
        view.add(i % 20000 == 7 ? "text\t#quiet" : "text\t#busy");
    // Scrolling to the middle and drawing once leaves the view's top line deep in the history, far
    // from its start. The pick must not make the next draw walk from there through lines that are
    // now hidden.
    view.position(view.full() / 2);
    capture_widget(&view);
    // The pick comes before the counter is reset: only the two draws after it are measured. The
    // quiet channel has five lines, 7, 20007 and so on up to 80007.
    view.show_channel("#quiet");
    view.steps = 0;
    capture_widget(&view);
    capture_widget(&view);
    EXPECT_LT(view.steps, 20) << "two draws after the pick";
    EXPECT_EQ(view.full(), 5 * list_line_height(FL_NORMAL_SIZE));
}

// A pick builds its view from the lists filed as lines arrive; the view must hold what a
// reading of every line by the whole-name rule finds.
TEST(ChatViewWidget, PicksFindWhatReadingEveryLineFinds)
{
    // At CHANNEL_SIZE + 11 characters this name is longer than CHANNEL_SIZE, and a pick must still
    // find it whole.
    const std::string long_name = "#" + std::string(CHANNEL_SIZE + 10, 'x');
    // Several lines are near misses for "#a": "#a2" and "#a.b" begin like it, and "see #a" names
    // it but is filed under "#b". In others the name is wrapped in escape sequences or comes after
    // many other names.
    const std::string lines[] = {
        "talk\t#a",
        "alice enters #a.\t#_ircserver_",
        "alice enters #a2.\t#_ircserver_",
        "#a.b has 3 users\t#_ircserver_",
        "\x1b[1m#a\x1b[0m: topic\t#_ircserver_",
        "crowded: #b #c #d #e #f #a\t#_ircserver_",
        "crowded, and far: #1 #2 #3 #4 #5 #6 #7 #8 #9 #10 #11 #12 #13 #14 #15 #16 #17 (#a.b)\t#_ircserver_",
        "see #a\t#b",
        "[ctcp VERSION from alice]\t#_ircserver_",
        "alice: hi\t#_ircserver_",
        "a long name " + long_name + " here\t#_ircserver_",
        "@C4@.@#a on a line of its own colour\t#_ircserver_",
        "private talk\talice",
        "talk\t#a.b",
    };
    const char *picks[] = {"#a", "#a.b", "#a2", "#b", "#c", "alice", long_name.c_str(), "#17", "#zzz", "@#a"};
    Probe view;
    // All lines start hidden, so whatever is visible later was brought in by show_channel().
    for (const std::string &line : lines)
        view.add_hidden(line.c_str());
    for (const char *pick : picks) {
        std::string expected;
        for (const std::string &line : lines) {
            std::string column = line.substr(line.find('\t') + 1);
            // A line belongs to a pick when its column equals the name exactly, or when it is a
            // server line whose text names it. Talk filed under another channel does not count,
            // whatever it mentions.
            bool belongs = column == pick ||
                           (column == SERVER_CHANNEL && chat_line_names_channel(line.c_str(), pick));
            expected += belongs ? '1' : '0';
        }
        view.show_channel(pick);
        EXPECT_EQ(shown(view), expected) << pick;
    }
    view.show_channel("");
    EXPECT_EQ(shown(view), std::string(std::size(lines), '1'));
    view.show_channel(SERVER_CHANNEL);
    EXPECT_EQ(shown(view), "01111110111100");
}

TEST(ChatViewWidget, ContinuationsGoWithTheirFirstLine)
{
    Probe view;
    // There is no line before this one to follow, so it is shown and stands alone under "#x". The
    // later continuations take their visibility from the line they continue.
    view.add_continuation("a continuation into an empty view\t#x");
    view.add("first\t#a");
    view.add_continuation("more of it\t#a");
    view.add_hidden("other\t#b");
    view.add_continuation("more of the other\t#b");
    view.add_hidden("alice enters #a.\t#_ircserver_");
    view.add_continuation("and says nothing of it\t#_ircserver_");
    EXPECT_EQ(shown(view), "1110000");
    view.show_channel("#a");
    EXPECT_EQ(shown(view), "0110011");
    view.show_channel("#b");
    EXPECT_EQ(shown(view), "0001100");
    view.show_channel(SERVER_CHANNEL);
    EXPECT_EQ(shown(view), "0000011");
}

// A line added hidden leaves the view as adding it shown and hiding it at once does.
TEST(ChatViewWidget, AddHiddenEndsLikeAddAndHide)
{
    struct Step {
        bool shown;
        int count;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"hidden lines into an empty view", {{false, 30}}},
        {"a few shown lines, then a hidden flood", {{true, 4}, {false, 500}}},
        {"a shown line after the hidden run", {{true, 1}, {false, 50}, {true, 1}}},
        {"a screenful and more, hidden runs between", {{true, 20}, {false, 7}, {true, 3}, {false, 9}}},
    };
    Fl_Window window(VIEW_W, VIEW_H);
    // Made while the window is the current group, both views become its children. They are
    // declared after it and so destroyed first, which matters because a group deletes the children
    // it still holds.
    Probe two_steps, one_step;
    window.end();
    window.show();
    int added = 0;
    // The views are not cleared between cases: each case adds to the lines of those before it, so
    // their order matters and only the first starts from an empty view.
    for (const Case &c : cases) {
        for (const Step &step : c.steps) {
            for (int i = 0; i < step.count; i++) {
                added++;
                // Number and colour change from line to line, so a line drawn in the wrong place
                // shows up in the picture.
                std::string text = "\x1b[3" + std::to_string(added % 8) + "mline " + std::to_string(added) + "\t#c";
                two_steps.add(text.c_str());
                if (step.shown) {
                    one_step.add(text.c_str());
                    two_steps.scroll_to_bottom();
                    one_step.scroll_to_bottom();
                } else {
                    // Only shown lines are followed by a scroll to the bottom. Here the line is in
                    // the view for a moment before it is hidden, and neither the scroll position
                    // nor the drawing may keep a trace of that.
                    two_steps.hide(two_steps.size());
                    one_step.add_hidden(text.c_str());
                }
            }
        }
        ASSERT_EQ(shown(one_step), shown(two_steps)) << c.name;
        EXPECT_EQ(one_step.position(), two_steps.position()) << c.name;
        // Equal flags and positions could still hide a difference in what is painted, so the drawn
        // pictures are compared as well.
        EXPECT_TRUE(capture_widget(&one_step) == capture_widget(&two_steps)) << c.name;
    }
}
