// Cost of NickList::refresh in a channel of 2550 users: filling it from names replies, and quits.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "client/main_window.h"
#include "client/nick_list.h"
#include "colour_lines/ansi_browser.h"

namespace {

using Clock = std::chrono::steady_clock;

// Must divide the list capacity evenly: 2550 / 50 gives 51 nicks per reply, and a remainder would
// never be added.
constexpr int REPLIES = 50;
constexpr int QUITS = 1000;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Nicks as a busy network has them: mixed case, digits, brackets; every 20th an operator,
// every 7th voiced.
std::vector<std::string> make_nicks()
{
    // The names never repeat, because 10007 is prime and i stays below it. For i = 2 the stem
    // index is 14 % 10 = 4 and the number is 15838 % 10007 = 5831, which gives Dave5831.
    std::vector<std::string> nicks;
    const char *stems[] = {"Alice", "bob", "[x]", "carol_", "Dave", "eve", "{zed}", "Mallory", "trent", "peggy"};
    for (int i = 0; i < NICK_LIST_CAPACITY; i++)
        nicks.push_back(std::string(stems[(i * 7) % 10]) + std::to_string((i * 7919) % 10007));
    return nicks;
}

// Both times are sums over a whole case; print divides them by refreshes to show means.
struct Row {
    const char *what;
    int refreshes;
    double refresh_ms;  // in NickList::refresh alone
    double drawn_ms;    // refresh and the draw of the user list after it
};

void print(const Row &row)
{
    printf("%-44s %10d %12.3f ms %12.3f ms\n", row.what, row.refreshes, row.refresh_ms / row.refreshes,
           row.drawn_ms / row.refreshes);
}

}  // namespace

int main()
{
    main_window_build();
    main_window->show();
    nick_list = new NickList(user_browser);
    // Gets the first draw and its events out of the way, so they are not counted in the first
    // case.
    Fl::flush();
    Fl::check();
    std::vector<std::string> nicks = make_nicks();

    printf("%-44s %10s %15s %15s\n", "case", "refreshes", "per refresh", "with the draw");

    Row fill{"2550 nicks from 50 names replies", REPLIES, 0, 0};
    int per_reply = NICK_LIST_CAPACITY / REPLIES;
    for (int reply = 0; reply < REPLIES; reply++) {
        // Taken before the adds, so drawn_ms also includes the changes to the list; refresh_start
        // below isolates the refresh.
        auto start = Clock::now();
        for (int k = 0; k < per_reply; k++) {
            int i = reply * per_reply + k;
            nick_list->add(nicks[i].c_str());
            if (i % 20 == 0)
                nick_list->set_op(nicks[i].c_str());
            if (i % 7 == 0)
                nick_list->set_voice(nicks[i].c_str());
        }
        auto refresh_start = Clock::now();
        nick_list->refresh();
        fill.refresh_ms += ms_since(refresh_start);
        Fl::flush();
        Fl::check();
        fill.drawn_ms += ms_since(start);
    }
    print(fill);

    Row quits{"1000 quits in the full list", QUITS, 0, 0};
    for (int q = 0; q < QUITS; q++) {
        auto start = Clock::now();
        // 2551 is one more than the capacity, so the index equals q (3 * 2551 % 2550 = 3): the
        // first 1000 nicks leave in the order they were added, none of them twice.
        nick_list->remove(nicks[(q * 2551) % NICK_LIST_CAPACITY].c_str());
        auto refresh_start = Clock::now();
        nick_list->refresh();
        quits.refresh_ms += ms_since(refresh_start);
        Fl::flush();
        Fl::check();
        quits.drawn_ms += ms_since(start);
    }
    print(quits);
    printf("(%d users left)\n", nick_list->count());
    return 0;
}
