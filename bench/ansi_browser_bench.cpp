// Time to draw one full chat page with AnsiBrowser against the toolkit's own Fl_Browser.
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "colour_lines/ansi_browser.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PAGE_LINES = 25;
constexpr int VIEW_W = 565, VIEW_H = 400;  // the chat view's size in the main window
constexpr int ROUNDS = 21;
constexpr int PAGES_PER_BATCH = 100;
int chat_widths[] = {2000, 0};

// About 100 characters; every third line changes colour several times.
std::string coloured_line(int i)
{
    char text[256];
    if (i % 3 == 0)
        snprintf(text, sizeof text,
                 "@C4<someone%02d> \033[31mred words\033[0m then \033[1;32mbright green\033[0m, "
                 "\033[4munderlined\033[0m and \033[30;43mon yellow\033[0m to finish line %03d\n\t#chan",
                 i, i);
    else
        snprintf(text, sizeof text,
                 "@C4<someone%02d> an ordinary message of about one hundred characters, as people "
                 "type them %03d\n\t#chan",
                 i, i);
    return text;
}

std::string without_escapes(const std::string &line)
{
    std::string plain;
    for (size_t i = 0; i < line.size(); i++) {
        if (line[i] != '\033') {
            plain += line[i];
            continue;
        }
        while (i < line.size() && line[i] != 'm')
            i++;
    }
    return plain;
}

void fill(Fl_Browser *b, bool escapes)
{
    b->type(FL_NORMAL_BROWSER);
    b->color(FL_DARK3);
    b->textcolor(FL_WHITE);
    b->column_widths(chat_widths);
    for (int i = 0; i < PAGE_LINES; i++) {
        std::string line = coloured_line(i);
        b->add((escapes ? line : without_escapes(line)).c_str());
    }
}

// Waits until the X server has done every request so far: reading a pixel is a round trip.
void sync_with_server(Fl_Double_Window *window)
{
    unsigned char pixel[3];
    window->make_current();
    fl_read_image(pixel, 0, 0, 1, 1);
}

// Microseconds per full redraw of the window, the X server's work included.
double batch_us(Fl_Double_Window *window)
{
    auto start = Clock::now();
    for (int page = 0; page < PAGES_PER_BATCH; page++) {
        window->redraw();
        Fl::flush();
        sync_with_server(window);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / PAGES_PER_BATCH;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    // The three lists stand in one window, one shown at a time, so each redraw costs
    // the same copy to the screen.
    Fl_Double_Window window(VIEW_W, VIEW_H);
    Fl_Browser *lists[] = {new Fl_Browser(0, 0, VIEW_W, VIEW_H), new AnsiBrowser(0, 0, VIEW_W, VIEW_H),
                           new AnsiBrowser(0, 0, VIEW_W, VIEW_H)};
    const char *names[] = {"Fl_Browser, lines without escapes", "AnsiBrowser, lines without escapes",
                           "AnsiBrowser, lines with escapes"};
    for (int i = 0; i < 3; i++)
        fill(lists[i], i == 2);
    window.end();
    window.show();
    for (int i = 0; i < 50; i++)  // until the window is exposed Fl::flush draws nothing
        Fl::wait(0.01);
    std::vector<double> times[3];
    for (int round = 0; round <= ROUNDS; round++) {
        for (int i = 0; i < 3; i++) {
            for (int k = 0; k < 3; k++)
                k == i ? lists[k]->show() : lists[k]->hide();
            double us = batch_us(&window);
            if (round > 0)  // the first round warms the font caches
                times[i].push_back(us);
        }
    }
    printf("\none chat page (%dx%d view, %d lines of about 100 characters, a third with 5 colour changes)\n",
           VIEW_W, VIEW_H, PAGE_LINES);
    printf("%-40s %12s %8s\n", "widget and lines", "per page", "ratio");
    double base = median(times[0]);
    for (int i = 0; i < 3; i++)
        printf("%-40s %9.1f us %8.2f\n", names[i], median(times[i]), median(times[i]) / base);
    printf("target: AnsiBrowser with escapes at most 2.00 times Fl_Browser\n");
    return 0;
}
