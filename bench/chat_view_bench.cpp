// Cost of adding a chat line as the view grows, of filtering it, and memory per line.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/chat_view.h"
#include "client/chat_view_widget.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "colour_lines/ansi_browser.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SIZES[] = {1000, 100000, 1000000};
constexpr int BATCH = 100;  // lines added between two draws, as by one read of the socket
constexpr int MEASURED_LINES = 20000;
constexpr int ROUNDS = 5;

// A chat line of about 100 characters with a colour code, as a PRIVMSG shows it.
const char *message(int i)
{
    static char text[128];
    snprintf(text, sizeof text,
             "<someone%03d> \x03" "4hello\x0f there, this is message number %09d of a long busy day ok\n",
             i % 1000, i);
    return text;
}

void add_line(const char *channel, int i)
{
    snprintf(line_channel, sizeof line_channel, "%s", channel);
    add_chat_line(message(i));
}

// Adds lines until the view holds target lines; channel_of(i, target) picks each line's channel.
template <typename ChannelOf>
void fill_to(int target, ChannelOf channel_of)
{
    for (int i = chat_browser->size(); i < target; i++)
        add_line(channel_of(i, target), i);
}

struct Cost {
    double add_us;    // per line, in add_chat_line alone
    double total_us;  // per line, with the draws between batches
};

// Adds MEASURED_LINES lines in batches, drawing the window after each batch; the median
// over the rounds keeps the figures steady on a shared machine.
template <typename ChannelOf>
Cost measure(ChannelOf channel_of)
{
    auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    std::vector<Cost> rounds;
    int base = chat_browser->size();
    int line = base;
    for (int round = 0; round < ROUNDS; round++) {
        Clock::duration in_add{}, in_draw{};
        for (int done = 0; done < MEASURED_LINES / ROUNDS; done += BATCH) {
            auto start = Clock::now();
            for (int k = 0; k < BATCH; k++, line++)
                add_line(channel_of(line, base), line);
            auto added = Clock::now();
            Fl::flush();
            Fl::check();
            in_add += added - start;
            in_draw += Clock::now() - added;
        }
        rounds.push_back({us(in_add) * ROUNDS / MEASURED_LINES, us(in_add + in_draw) * ROUNDS / MEASURED_LINES});
    }
    auto median = [&rounds](double Cost::*field) {
        std::vector<double> values;
        for (const Cost &c : rounds)
            values.push_back(c.*field);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(&Cost::add_us), median(&Cost::total_us)};
}

void reset_view(const char *current)
{
    chat_browser->clear();
    snprintf(current_channel, sizeof current_channel, "%s", current);
    mixed_view = 0;
}

template <typename ChannelOf>
void run_case(const char *name, const char *current, ChannelOf channel_of)
{
    printf("\n%s\n", name);
    printf("%12s %14s %16s\n", "lines held", "add_chat_line", "with the draws");
    Cost first{};
    Cost last{};
    for (int size : SIZES) {
        reset_view(current);
        fill_to(size, channel_of);
        Fl::flush();
        Fl::check();
        Cost cost = measure(channel_of);
        if (size == SIZES[0])
            first = cost;
        last = cost;
        printf("%12d %11.3f us %13.3f us\n", size, cost.add_us, cost.total_us);
    }
    printf("%12s %14.2f %16.2f\n", "last/first", last.add_us / first.add_us, last.total_us / first.total_us);
}

// The channel of line i of the picking case: half the lines for #busy, the rest for
// #other, and every 100,000 lines one for #quiet and one of the server.
const char *pick_channel(int i, int)
{
    if (i % 100000 == 7)
        return "#quiet";
    if (i % 100000 == 11)
        return "";
    return i % 2 ? "#busy" : "#other";
}

// A pick of a channel in the channel list, timed to the end of the draw that follows it;
// the median of several picks of each view, taken in turn so that each pick changes the view.
void pick_case()
{
    constexpr int LINES = SIZES[2];
    constexpr int PICK_ROUNDS = 7;
    struct View {
        const char *name;
        const char *channel;
        int mixed;
        std::vector<double> ms;
    } views[] = {
        {"#busy", "#busy", 0, {}},
        {"#quiet", "#quiet", 0, {}},
        {"#_ircserver_, mixed view on", "#_ircserver_", 1, {}},
        {"#_ircserver_, mixed view off", "#_ircserver_", 0, {}},
    };
    reset_view("#busy");
    fill_to(LINES, pick_channel);
    Fl::flush();
    Fl::check();
    for (int round = 0; round < PICK_ROUNDS; round++) {
        for (View &view : views) {
            mixed_view = view.mixed;
            snprintf(current_channel, sizeof current_channel, "%s", view.channel);
            auto start = Clock::now();
            filter_chat_view(view.channel);
            Fl::flush();
            view.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            Fl::check();
        }
    }
    printf("\npicking a channel with %d lines held, to the end of the next draw (median of %d)\n", LINES,
           PICK_ROUNDS);
    printf("%-30s %12s\n", "view", "time");
    for (View &view : views) {
        std::sort(view.ms.begin(), view.ms.end());
        printf("%-30s %9.2f ms\n", view.name, view.ms[view.ms.size() / 2]);
    }
    mixed_view = 0;
}

// Heap held per line of 100 characters; one line in every `hidden_every` goes to another
// channel and is hidden, so the index of shown lines links across it.
double heap_per_line(int lines, int hidden_every)
{
    reset_view("#chan");
    malloc_trim(0);
    size_t before = mallinfo2().uordblks;
    std::string text(99, 'x');
    text += '\n';
    for (int i = 0; i < lines; i++) {
        snprintf(line_channel, sizeof line_channel, "%s", hidden_every && i % hidden_every == 0 ? "#else" : "#chan");
        add_chat_line(text.c_str());
    }
    return (double)(mallinfo2().uordblks - before) / lines;
}

void memory_case()
{
    constexpr int LINES = 200000;
    printf("\nmemory per chat line of 100 characters (%d lines, channel column \"#chan\")\n", LINES);
    printf("%-36s %12s\n", "lines", "heap held");
    printf("%-36s %9.1f B\n", "all shown", heap_per_line(LINES, 0));
    printf("%-36s %9.1f B\n", "one in 10 hidden", heap_per_line(LINES, 10));
    printf("%-36s %9.1f B\n", "one in 2 hidden", heap_per_line(LINES, 2));
}

}  // namespace

int main()
{
    main_window_build();
    main_window->show();
    nick_list = new NickList(user_browser);
    Fl::flush();
    Fl::check();

    run_case("(a) current channel busy: 9 of 10 new lines shown", "#busy",
             [](int i, int) { return i % 10 ? "#busy" : "#other"; });
    run_case("(b) current channel quiet: 5 lines shown, new lines of other channels hidden", "#quiet",
             [](int i, int) { return i < 5 ? "#quiet" : (i % 2 ? "#busy" : "#other"); });
    run_case("(c) current channel quiet, 3 lines at the start and 3 just before, the history between hidden",
             "#quiet", [](int i, int target) {
                 return i < 3 || (i >= target - 3 && i < target) ? "#quiet" : (i % 2 ? "#busy" : "#other");
             });
    pick_case();
    memory_case();
    return 0;
}
