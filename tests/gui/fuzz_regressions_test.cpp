// Faults the fuzz targets found, each replayed in the smallest form that showed it.
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "client/chat_view_widget.h"
#include "tests/support/offscreen.h"

// A list emptied after lines were hidden kept its index of shown lines, known only by the
// list's size and last line; refilled to the same size, the last line's record at the same
// address (freed records are handed out again) passed for indexed, and walks followed
// links into freed lines. The chat view now renews its walk at every clear.
TEST(FuzzRegressions, EmptiedListForgetsItsShownLines)
{
    fl_open_display();
    Fl_Window window(400, 200);
    ChatView view(0, 0, 400, 200);
    window.end();
    for (int round = 0; round < 20; round++) {
        for (int i = 1; i <= 8; i++) {
            if (i % 3)
                view.add_hidden("hidden\t#b");
            else
                view.add("shown\t#a");
        }
        view.show_channel("#a");
        view.clear();
        for (int i = 1; i <= 8; i++)
            view.add("refilled\t#a");
        view.make_visible(view.size());
        draw_offscreen_unread(400, 200, [&](Fl_Image_Surface &surface) { surface.draw(&window); });
        int walked = 0;
        for (int i = 1; i <= view.size(); i++)
            walked += view.displayed(i) ? 1 : 0;
        ASSERT_GT(walked, 0) << "round " << round;
        view.clear();
    }
}
