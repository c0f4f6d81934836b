// The server list (line splitting, window, picks) and the help window.
#include "client/server_list.h"

// Before the toolkit's headers: the X headers they pull in define None, a name gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>

#include <set>
#include <string>
#include <vector>

#include "client/help_window.h"
#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"
#include "tests/gui/ui_test_support.h"
#include "tests/support/listener.h"
#include "tests/gui/window_events.h"

namespace {

// Tests the splitting of a server line into host and port, then drives the server list and the
// help window with events sent through the toolkit. A test writes servers.lst or help.txt into the
// fixture's own folder before it opens a window, and a Listener on the loopback address shows
// whether a pick led to a login. A pick or a close hides the window at once, while its deletion
// and the login wait for the event loop. Hence the tests check the hidden window first, call
// Fl::check(), and only then look at the deletion, the connection or the registration.
TEST(SplitServerLine, HostBeforeFirstCommaPortToTheNext)
{
    const std::string h300(300, 'h');
    const std::string p300(300, '7');
    struct {
        const char *name;
        std::string line, host, port;
    } cases[] = {
        {"three fields", "irc.example.net,6667,Example", "irc.example.net", "6667"},
        {"host and port only", "irc.example.net,6668", "irc.example.net", "6668"},
        {"more commas", "a.net,7000,desc, with, commas", "a.net", "7000"},
        {"digits then letters", "a.net,66x7,d", "a.net", "66x7"},
        {"no comma", "just-a-host", "", ""},
        {"empty line", "", "", ""},
        {"empty host", ",6667,desc", "", "6667"},
        {"empty port", "a.net,", "a.net", ""},
        {"format codes stay in the host", "@C4@bred.net,6667,x", "@C4@bred.net", "6667"},
        {"long fields cut to 255", h300 + "," + p300 + ",d", h300.substr(0, 255), p300.substr(0, 255)},
    };
    for (const auto &c : cases) {
        // Filled beforehand, so the cases that expect "" prove that both fields are written even
        // when the line has no comma.
        char host[SERVER_FIELD_SIZE] = "junk";
        char port[SERVER_FIELD_SIZE] = "junk";
        split_server_line(c.line.c_str(), host, port);
        EXPECT_EQ(std::string(host), c.host) << c.name;
        EXPECT_EQ(std::string(port), c.port) << c.name;
    }
}

class ServerListTest : public ::testing::Test {
protected:
    // The folder member is constructed before this runs, so the current folder is already the
    // scratch one.
    void SetUp() override
    {
        str_copy(my_nick, "tollix", sizeof my_nick);
        // 0 stands for no connection here; a descriptor left by another test would make
        // connected() misleading.
        irc_connection.descriptor = 0;
        alerts.clear();
        // Alerts are collected instead of shown, so a failed login can be checked for without a
        // dialog waiting for a user.
        connection_alert = [](const char *message) { alerts.push_back(message); };
    }
    // Fl::check() lets the toolkit carry out the deletions still pending, so no window of this
    // test is left for the next one to meet.
    void TearDown() override
    {
        irc_connection.disconnect();
        Fl::check();
    }
    // Each call makes a new window and server_list_window then points to it, so a test that opens
    // two lists must keep the first pointer itself. The cast is unchecked and relies on the
    // browser being the window's first child.
    static AnsiBrowser *open_list()
    {
        select_server_cb(nullptr, nullptr);
        return static_cast<AnsiBrowser *>(server_list_window->child(0));
    }
    // Selects the line (0: none) and presses Enter in the list.
    static void pick(AnsiBrowser *browser, int line)
    {
        browser->value(line);
        // The key goes to the browser's own window, not to server_list_window, so that a pick in
        // an older list can be tested too.
        send_key(browser->window(), browser, FL_Enter);
    }

    ScratchFolder folder;
    // Static because the alert lambda captures nothing; it therefore outlives a single test and
    // SetUp has to clear it.
    static std::vector<std::string> alerts;
};

std::vector<std::string> ServerListTest::alerts;

TEST_F(ServerListTest, ListShowsTheFileAsTheToolkitLoadsIt)
{
    // 2102 characters: 1023, one lost, 1023, one lost, the last 54; the final LF adds an empty line.
    folder.write("servers.lst", "a.net,6667,A\n" + std::string(2100, 'h') + ",1\n");
    AnsiBrowser *browser = open_list();
    Fl_Window *window = server_list_window;
    EXPECT_EQ(window->w(), 600);
    EXPECT_EQ(window->h(), 400);
    EXPECT_STREQ(window->label(), "Please select Server");
    EXPECT_TRUE(window->shown());
    EXPECT_EQ(window->resizable(), browser);
    EXPECT_EQ(browser->x(), 10);
    EXPECT_EQ(browser->y(), 10);
    // 10 + 590 and 10 + 390 give the window's 600 x 400: the margin is at the left and top only.
    EXPECT_EQ(browser->w(), 590);
    EXPECT_EQ(browser->h(), 390);
    EXPECT_STREQ(browser->label(), "Please select Server");
    EXPECT_EQ(browser->type(), FL_HOLD_BROWSER);
    EXPECT_EQ(browser->column_char(), ',');
    // Compares addresses, not widths: the browser keeps the pointer, so the array has to live as
    // long as the browser does.
    EXPECT_EQ(browser->column_widths(), server_column_widths);
    EXPECT_EQ(server_column_widths[0], 240);
    EXPECT_EQ(server_column_widths[1], 120);
    // The 0 ends the array of widths for the toolkit; the last column takes the space that is
    // left.
    EXPECT_EQ(server_column_widths[2], 0);
    ASSERT_EQ(browser->size(), 5);
    EXPECT_STREQ(browser->text(1), "a.net,6667,A");
    EXPECT_EQ(strlen(browser->text(2)), 1023u);
    EXPECT_EQ(strlen(browser->text(3)), 1023u);
    // Two rounds of 1024 use up 2048 of the 2100 h, which leaves 52 and the ",1".
    EXPECT_EQ(std::string(browser->text(4)), std::string(52, 'h') + ",1");
    EXPECT_STREQ(browser->text(5), "");
}

TEST_F(ServerListTest, MissingFileGivesAnEmptyList)
{
    // Even an empty last line would count as 1, so 0 shows that nothing was loaded.
    EXPECT_EQ(open_list()->size(), 0);
}

TEST_F(ServerListTest, PickClosesTheListThenLogsInWithThePortDigits)
{
    Listener server;
    // Splitting keeps the letters in the port field, so a port such as 40001 arrives as "40001abc"
    // and only its leading digits may count for the connect.
    folder.write("servers.lst", "127.0.0.1," + std::to_string(server.port()) + "abc,Local,test\n");
    AnsiBrowser *browser = open_list();
    Fl_Window *window = server_list_window;
    // The tracker notices the deletion; the plain pointer must not be used after Fl::check().
    Fl_Widget_Tracker tracker(window);
    pick(browser, 1);
    EXPECT_FALSE(window->shown());
    EXPECT_EQ(server_list_window, nullptr);
    Fl::check();  // the login runs from the event loop, after the list's callback
    EXPECT_TRUE(tracker.deleted());
    // The connection waits in the listener's queue, so it can be accepted after the login has
    // already sent its lines.
    EXPECT_EQ(server.registration(), "USER tollix localhost 127.0.0.1 tollix\nNICK tollix\n");
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ServerListTest, ArrowKeysOnlyMoveTheSelectionAClickPicksItsLine)
{
    Listener first;
    Listener second;
    folder.write("servers.lst", "127.0.0.1," + std::to_string(first.port()) + ",first\n" +
                                    "127.0.0.1," + std::to_string(second.port()) + ",second\n");
    AnsiBrowser *browser = open_list();
    Fl_Window *window = server_list_window;
    browser->value(1);
    for (int key : {FL_Down, FL_Up, FL_Down})
        send_key(window, browser, key);
    EXPECT_EQ(browser->value(), 2) << "the keys reached the list";
    // Gives a login wrongly queued by the arrow keys the chance to run before the checks below.
    Fl::check();
    EXPECT_TRUE(window->shown());
    EXPECT_FALSE(irc_connection.connected());
    // This takes the full second that registration() waits for a connection.
    EXPECT_EQ(second.registration(), "");

    // The point lies just inside the box frame, two pixels into the first line, while the
    // selection is on the second: the click has to move it before the pick.
    click_at(window, browser->x() + 20, browser->y() + Fl::box_dy(browser->box()) + 2);
    EXPECT_EQ(browser->value(), 1);
    EXPECT_FALSE(window->shown());
    Fl::check();
    EXPECT_EQ(first.registration(), "USER tollix localhost 127.0.0.1 tollix\nNICK tollix\n");
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ServerListTest, PickWithoutHostClosesOnlyAndNoPickDoesNothing)
{
    folder.write("servers.lst", ",6667,no host\nno comma at all\n");
    for (int line : {1, 2, 3}) {
        SCOPED_TRACE(line);
        AnsiBrowser *browser = open_list();
        Fl_Window *window = server_list_window;
        // Enter without a selection must leave the list usable, as the next pick is made in the
        // same window.
        pick(browser, 0);
        EXPECT_TRUE(window->shown());
        pick(browser, line);
        EXPECT_FALSE(window->shown());
        Fl::check();
        EXPECT_FALSE(irc_connection.connected());
        EXPECT_TRUE(alerts.empty());
    }
}

TEST_F(ServerListTest, PickClosesOnlyTheListItWasMadeIn)
{
    // The empty host keeps the pick from logging in, so only the closing is tested.
    folder.write("servers.lst", ",1,x\n");
    AnsiBrowser *older_browser = open_list();
    Fl_Window *older = server_list_window;
    open_list();
    Fl_Window *newer = server_list_window;
    ASSERT_NE(older, newer);
    pick(older_browser, 1);
    EXPECT_FALSE(older->shown());
    EXPECT_TRUE(newer->shown());
    // Closing the older list must not clear the pointer, which already belongs to the newer one.
    EXPECT_EQ(server_list_window, newer);
    close_from_frame(newer);
    EXPECT_EQ(server_list_window, nullptr);
}

TEST_F(ServerListTest, EscapeAndTheFrameCloseDeleteTheListAndConnectNothing)
{
    Listener server;
    folder.write("servers.lst", "127.0.0.1," + std::to_string(server.port()) + ",x\n");
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "frame");
        AnsiBrowser *browser = open_list();
        Fl_Window *window = server_list_window;
        Fl_Widget_Tracker tracker(window);
        // A line that could connect is selected, so a close mistaken for a pick would reach the
        // listener.
        browser->value(1);
        if (escape)
            send_key(window, browser, FL_Escape);
        else
            close_from_frame(window);
        EXPECT_EQ(server_list_window, nullptr);
        Fl::check();
        EXPECT_TRUE(tracker.deleted());
    }
    // One check covers both rounds, since a connection from either would still be waiting in the
    // queue.
    EXPECT_EQ(server.registration(), "");
}

// Opens the help window and returns it: the one ShowTextWindow that was not shown before.
ShowTextWindow *open_help()
{
    // The callback returns no window, so the new one is found by comparing the shown windows
    // before and after the call.
    std::set<Fl_Window *> before;
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        before.insert(w);
    help_cb(nullptr, nullptr);
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        if (!before.count(w))
            return dynamic_cast<ShowTextWindow *>(w);
    return nullptr;
}

// Relies on the display being the window's first child; the cast does not check it.
Fl_Text_Display *display_of(ShowTextWindow *window)
{
    return static_cast<Fl_Text_Display *>(window->child(0));
}

TEST_F(ServerListTest, HelpShowsTheWholeFileReadOnly)
{
    // Longer than one chunk of the file reading, and ending without a line feed.
    std::string text;
    // Each line carries its own offset, so a chunk lost, repeated or out of order changes the
    // text.
    while (text.size() < 300000)
        text += "Help line " + std::to_string(text.size()) + "\n";
    text += "last";
    folder.write("help.txt", text);
    ShowTextWindow *window = open_help();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->w(), 970);
    EXPECT_EQ(window->h(), 460);
    EXPECT_EQ(window->label(), nullptr);
    EXPECT_EQ(window->file_name, "help.txt");
    EXPECT_EQ(window->type(), FL_DOUBLE_WINDOW);
    ASSERT_EQ(window->children(), 1);
    Fl_Text_Display *display = display_of(window);
    EXPECT_EQ(window->resizable(), display);
    EXPECT_EQ(display->x(), 10);
    EXPECT_EQ(display->y(), 20);
    EXPECT_EQ(display->w(), 960);
    EXPECT_EQ(display->h(), 435);
    EXPECT_STREQ(display->label(), "help.txt");
    EXPECT_EQ(display->textfont(), FL_HELVETICA);
    // text() returns an allocated copy that the caller has to free.
    char *shown = display->buffer()->text();
    EXPECT_EQ(std::string(shown), text);
    free(shown);
}

TEST_F(ServerListTest, HelpTwiceGivesTwoWindowsWithOwnBuffers)
{
    folder.write("help.txt", "Some help.\n");
    ShowTextWindow *first = open_help();
    ShowTextWindow *second = open_help();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    Fl_Text_Buffer *a = display_of(first)->buffer();
    Fl_Text_Buffer *b = display_of(second)->buffer();
    EXPECT_NE(a, b);
    // Ten characters and the line feed.
    EXPECT_EQ(a->length(), 11);
    EXPECT_EQ(b->length(), 11);
    EXPECT_TRUE(first->shown());
}

TEST_F(ServerListTest, HelpWindowIsDeletedByEscapeAndByTheFrameClose)
{
    folder.write("help.txt", "Some help.\n");
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "frame");
        ShowTextWindow *window = open_help();
        ASSERT_NE(window, nullptr);
        // The window's text member and the display share one buffer.
        EXPECT_EQ(display_of(window)->buffer(), window->text);
        Fl_Widget_Tracker tracker(window);
        if (escape)
            send_key(window, display_of(window), FL_Escape);
        else
            close_from_frame(window);
        EXPECT_FALSE(window->shown());
        Fl::check();
        EXPECT_TRUE(tracker.deleted());
    }
}

TEST_F(ServerListTest, HelpWithoutItsFileIsEmpty)
{
    ShowTextWindow *window = open_help();
    ASSERT_NE(window, nullptr);
    // A missing file still gives a window with a buffer, just without text.
    EXPECT_EQ(display_of(window)->buffer()->length(), 0);
}

}  // namespace
