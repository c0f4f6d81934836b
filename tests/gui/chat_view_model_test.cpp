// The chat view against the toolkit's own list driven by hand: random steps, the same screen.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Window.H>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "client/chat_view.h"
#include "client/channel_mention.h"
#include "client/chat_view_widget.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"
#include "tests/support/offscreen.h"

namespace {

// Channels a line can be filed under ("" is the server's) and the views a pick can choose.
const char *const CHANNELS[] = {"#test", "#test2", "#b", ""};
const char *const PICKS[] = {"#test", "#test2", "#b", "#_ircserver_", ""};
constexpr int CHANNEL_COUNT = 4;
constexpr int PICK_COUNT = 5;
constexpr int HEIGHTS[] = {400, 250, 120, 37};
constexpr int WIDTHS[] = {565, 300};

enum class Op { ADD, PICK, MIXED, TEXT_SIZE, RESIZE, SCROLL };

// One step as the user or a server makes it. ADD: a line filed under CHANNELS[a], of kind b;
// PICK: PICKS[a]; TEXT_SIZE: none, Large, Medium or Small by a; RESIZE: HEIGHTS[a], WIDTHS[b];
// SCROLL: to a thousandths of the way down.
struct Step {
    Op op;
    int a;
    int b;
};

std::string describe(const Step &s)
{
    switch (s.op) {
    case Op::ADD: return "add(" + std::string(CHANNELS[s.a]) + " kind " + std::to_string(s.b) + ")";
    case Op::PICK: return "pick(" + std::string(PICKS[s.a]) + ")";
    case Op::MIXED: return "mixed";
    case Op::TEXT_SIZE: return "size(" + std::to_string(s.a) + ")";
    case Op::RESIZE: return "resize(" + std::to_string(HEIGHTS[s.a]) + ")";
    case Op::SCROLL: return "scroll(" + std::to_string(s.a) + ")";
    }
    return "?";
}

std::string describe(const std::vector<Step> &steps)
{
    std::string text;
    for (const Step &s : steps)
        text += describe(s) + " ";
    return text;
}

// The text of a line: a colour of its channel, a colour code of its own and a number, so that
// rows differ on screen. Kinds: plain talk, talk naming another channel, a line of its own
// height, and for the server's lines ones naming a channel whole, a longer name, or many.
std::string line_text(int channel, int kind, int number)
{
    static const char *const mention[] = {"#test", "#test2", "#b"};
    std::string text = "@C" + std::to_string(60 + channel * 30) + "\x03" + std::to_string(number % 14 + 2) + "line " +
                       std::to_string(number);
    switch (kind % 6) {
    case 1: text += " talk of " + std::string(mention[number % 3]); break;
    case 2: text = "@m" + text + " big"; break;
    case 3: text += " alice enters " + std::string(mention[number % 3]) + "."; break;
    case 4: text += " topic of (" + std::string(mention[number % 3]) + "x)"; break;
    case 5: text += " #c #d #e #f #g #test2, #test"; break;
    default: break;
    }
    return text + "\n";
}

// The toolkit's list and what the reference needs of it.
class Plain : public AnsiBrowser {
public:
    Plain() : AnsiBrowser(0, 55, 565, 400) {}
    int full() const { return full_height(); }
    int inner_height() const
    {
        int x, y, w, h;
        bbox(x, y, w, h);
        return h;
    }
};

int text_size_of_flags()
{
    if (font_small)
        return 8;
    if (font_medium)
        return 16;
    if (font_large)
        return 24;
    return 0;
}

// Whether a scrollbar shows, and where its slider stands in what range.
std::string scrollbar_state(const Fl_Scrollbar &bar)
{
    if (!bar.visible())
        return "none";
    return std::to_string((int)bar.value()) + " of " + std::to_string((int)bar.minimum()) + ".." +
           std::to_string((int)bar.maximum());
}

// The pixels left of the vertical scrollbar and above the horizontal one. The toolkit's list
// sizes its horizontal slider by the widest line it ever drew, hidden ones too, so the strips
// of the scrollbars are compared by their state instead.
bool same_rows(const Picture &mine, const Picture &theirs)
{
    if (mine.w != theirs.w || mine.h != theirs.h)
        return false;
    int strip = Fl::scrollbar_size() + 2;
    for (int y = 0; y < mine.h - strip; y++)
        for (int x = 0; x < mine.w - strip; x++)
            if (mine.at(x, y) != theirs.at(x, y))
                return false;
    return true;
}

// Runs steps on the chat view (through the client's own functions) and on the plain list
// (through add, hide, show, textsize and the scroll of the rule), comparing after each step.
class Model {
public:
    // The plain list stands in a window of its own: the toolkit fills the corner between the
    // two scrollbars with the parent's colour.
    Model() : window_(700, 500), plain_(*new Plain)
    {
        window_.end();
        plain_.type(FL_NORMAL_BROWSER);
        plain_.color(chat_browser->color());
        plain_.selection_color(chat_browser->selection_color());
        plain_.textcolor(chat_browser->textcolor());
        plain_.column_widths(chat_browser->column_widths());
        chat_browser->clear();
        chat_browser->textsize(FL_NORMAL_SIZE);
        chat_browser->resize(0, 55, 565, 400);
        current_channel[0] = line_channel[0] = '\0';
        mixed_view = font_large = font_medium = font_small = 0;
    }

    // "" while both agree; else what differed, and at which step.
    std::string run(const std::vector<Step> &steps)
    {
        for (size_t i = 0; i < steps.size(); i++) {
            apply(steps[i]);
            std::string fault = compare();
            if (!fault.empty())
                return "step " + std::to_string(i) + " " + describe(steps[i]) + ": " + fault;
        }
        return "";
    }

private:
    void apply(const Step &s)
    {
        switch (s.op) {
        case Op::ADD: add(s.a, s.b); break;
        case Op::PICK: pick(PICKS[s.a]); break;
        case Op::MIXED: mixed_view = !mixed_view; break;
        case Op::TEXT_SIZE:
            font_large = s.a == 1;
            font_medium = s.a == 2;
            font_small = s.a == 3;
            break;
        case Op::RESIZE:
            pinned_ = false;
            chat_browser->resize(0, 55, WIDTHS[s.b], HEIGHTS[s.a]);
            plain_.resize(0, 55, WIDTHS[s.b], HEIGHTS[s.a]);
            break;
        case Op::SCROLL: {
            int range = std::max(0, plain_.full() - plain_.inner_height());
            int position = range * s.a / 1000;
            pinned_ = false;
            chat_browser->position(position);
            plain_.position(position);
            break;
        }
        }
    }

    void add(int channel, int kind)
    {
        std::string text = line_text(channel, kind, ++added_);
        int size = text_size_of_flags();
        if (size != 0 && size != plain_.textsize()) {
            plain_.textsize(size);  // the toolkit scrolls to the top; the rule puts the bottom back
            plain_scroll_to_bottom();
        }
        char line[CHAT_LINE_SIZE];
        build_chat_line(text.c_str(), CHANNELS[channel], line);
        plain_.add(line);
        if (chat_line_shown(line, CHANNELS[channel], current_channel, mixed_view))
            plain_scroll_to_bottom();
        else
            plain_.hide(plain_.size());
        str_copy(line_channel, CHANNELS[channel], sizeof line_channel);
        add_chat_line(text.c_str());
    }

    // The plain list is filled anew: showing lines in front of its top line would leave the
    // toolkit's top line and position pointing at different lines.
    void pick(const char *channel)
    {
        str_copy(current_channel, channel, sizeof current_channel);
        bool every = channel[0] == '\0' || (strcmp(channel, SERVER_CHANNEL) == 0 && mixed_view);
        std::vector<std::string> lines;
        for (int i = 1; i <= plain_.size(); i++)
            lines.push_back(plain_.text(i));
        plain_.clear();
        for (const std::string &line : lines) {
            std::string column = line.substr(line.find('\t') + 1);
            bool shown = every || column == channel ||
                         (column == SERVER_CHANNEL && chat_line_names_channel(line.c_str(), channel));
            plain_.add(line.c_str());
            if (!shown)
                plain_.hide(plain_.size());
        }
        plain_scroll_to_bottom();
        filter_chat_view(channel);
    }

    // The newest line in view at the bottom edge, or the view from the top when it all fits.
    void plain_scroll_to_bottom()
    {
        pinned_ = true;
        for (int i = plain_.size(); i >= 1; i--) {
            if (plain_.visible(i)) {
                plain_.lineposition(i, Fl_Browser::BOTTOM);
                return;
            }
        }
        plain_.position(0);
    }

    std::string compare()
    {
        // Drawn first: the toolkit finds its top line and its scrollbars while it draws. A
        // scrollbar that comes or goes moves the bottom edge, and the rule puts it back.
        Picture mine = capture_widget(chat_browser);
        Picture theirs = capture_widget(&plain_);
        if (pinned_) {
            int before = plain_.position();
            plain_scroll_to_bottom();
            if (plain_.position() != before)
                theirs = capture_widget(&plain_);
        }
        if (chat_browser->size() != plain_.size())
            return "sizes differ";
        std::string in_view_mine, in_view_theirs, on_screen_mine, on_screen_theirs;
        for (int i = 1; i <= plain_.size(); i++) {
            in_view_mine += chat_browser->visible(i) ? '1' : '0';
            in_view_theirs += plain_.visible(i) ? '1' : '0';
            if (chat_browser->displayed(i))
                on_screen_mine += std::to_string(i) + " ";
            if (plain_.visible(i) && plain_.displayed(i))
                on_screen_theirs += std::to_string(i) + " ";
        }
        if (in_view_mine != in_view_theirs)
            return "lines in view " + in_view_mine + " against " + in_view_theirs;
        if (on_screen_mine != on_screen_theirs)
            return "lines on screen " + on_screen_mine + "against " + on_screen_theirs;
        if (in_view_mine.find('1') != std::string::npos && on_screen_mine.empty())
            return "a blank view";
        if (chat_browser->position() != plain_.position())
            return "positions " + std::to_string(chat_browser->position()) + " against " +
                   std::to_string(plain_.position());
        if (scrollbar_state(chat_browser->scrollbar) != scrollbar_state(plain_.scrollbar))
            return "vertical scrollbars " + scrollbar_state(chat_browser->scrollbar) + " against " +
                   scrollbar_state(plain_.scrollbar);
        if (chat_browser->hposition() != plain_.hposition())
            return "horizontal positions differ";
        if (!same_rows(mine, theirs))
            return "pixels differ";
        return "";
    }

    Fl_Window window_;
    Plain &plain_;
    bool pinned_ = false;  // the plain list was last scrolled by the rule
    int added_ = 0;
};

std::string run_fresh(const std::vector<Step> &steps)
{
    Model model;
    return model.run(steps);
}

// The shortest failing sequence found by leaving out ever smaller runs of steps.
std::vector<Step> shrink(std::vector<Step> steps)
{
    for (size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (size_t start = 0; start + chunk <= steps.size();) {
            std::vector<Step> shorter(steps.begin(), steps.begin() + (long)start);
            shorter.insert(shorter.end(), steps.begin() + (long)(start + chunk), steps.end());
            if (!run_fresh(shorter).empty())
                steps = shorter;
            else
                start += chunk;
        }
    }
    return steps;
}

// A random sequence: mostly lines, with picks, size changes, resizes and scrolls between them.
std::vector<Step> random_steps(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; i++) {
        int roll = (int)(random() % 100);
        int a = (int)(random() % 1000);
        int b = (int)(random() % 6);
        if (roll < 60)
            steps.push_back({Op::ADD, a % CHANNEL_COUNT, b});
        else if (roll < 72)
            steps.push_back({Op::PICK, a % PICK_COUNT, 0});
        else if (roll < 77)
            steps.push_back({Op::MIXED, 0, 0});
        else if (roll < 84)
            steps.push_back({Op::TEXT_SIZE, a % 4, 0});
        else if (roll < 90)
            steps.push_back({Op::RESIZE, a % 4, b % 2});
        else
            steps.push_back({Op::SCROLL, a, 0});
    }
    return steps;
}

std::vector<Step> repeated(Step step, int count) { return std::vector<Step>((size_t)count, step); }

std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const std::vector<Step> &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ChatViewModel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        main_window_build();
        nick_list = new NickList(user_browser);
    }
};

constexpr int TEST = 0, TEST2 = 1, B = 2, SERVER = 3;            // CHANNELS
constexpr int PICK_TEST = 0, PICK_TEST2 = 1, PICK_B = 2, PICK_SERVER = 3;  // PICKS

}  // namespace

// The four faults seen on screen, as the user met them, in front of the random sequences.
TEST_F(ChatViewModel, SeenCasesThenRandomSequences)
{
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    std::vector<Case> cases = {
        {"server lines, a join, the server view picked again",
         joined({{{Op::PICK, PICK_SERVER, 0}},
                 repeated({Op::ADD, SERVER, 0}, 30),
                 {{Op::PICK, PICK_TEST, 0}},
                 repeated({Op::ADD, TEST, 0}, 5),
                 {{Op::PICK, PICK_SERVER, 0}},
                 repeated({Op::ADD, SERVER, 0}, 5)})},
        {"40 lines in each of two channels, the first picked",
         joined({{{Op::PICK, PICK_TEST2, 0}},
                 repeated({Op::ADD, TEST, 0}, 40),
                 repeated({Op::ADD, TEST2, 0}, 40),
                 {{Op::PICK, PICK_TEST, 0}}})},
        {"a text size change by a hidden line, then picks and more changes",
         joined({{{Op::PICK, PICK_B, 0}},
                 repeated({Op::ADD, B, 0}, 30),
                 repeated({Op::ADD, TEST, 0}, 30),
                 {{Op::TEXT_SIZE, 1, 0}, {Op::ADD, TEST, 0}, {Op::PICK, PICK_TEST, 0}, {Op::TEXT_SIZE, 2, 0},
                  {Op::ADD, B, 0}, {Op::TEXT_SIZE, 3, 0}, {Op::ADD, B, 0}, {Op::ADD, TEST, 0},
                  {Op::PICK, PICK_B, 0}, {Op::TEXT_SIZE, 1, 0}, {Op::ADD, TEST, 0}, {Op::ADD, B, 0}}})},
        {"a channel and a longer name, server lines naming either",
         joined({{{Op::PICK, PICK_TEST, 0}},
                 repeated({Op::ADD, TEST, 0}, 10),
                 repeated({Op::ADD, TEST2, 1}, 10),
                 repeated({Op::ADD, SERVER, 3}, 6),
                 repeated({Op::ADD, SERVER, 4}, 3),
                 {{Op::PICK, PICK_TEST2, 0}, {Op::PICK, PICK_TEST, 0}, {Op::ADD, SERVER, 5}}})},
    };
    for (unsigned seed = 1; seed <= 10; seed++)
        cases.push_back({"random, seed " + std::to_string(seed), random_steps(seed, 300)});

    for (const Case &c : cases) {
        std::string fault = run_fresh(c.steps);
        if (fault.empty())
            continue;
        std::vector<Step> shortest = shrink(c.steps);
        ADD_FAILURE() << c.name << ": " << fault << "\n  shrunk to " << shortest.size()
                      << " steps: " << describe(shortest) << "\n  where " << run_fresh(shortest);
    }
}
