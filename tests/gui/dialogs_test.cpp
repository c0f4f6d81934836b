// The dialogs: their widgets, the commands their Ok and Enter send, every way they close, several at once.
#include "client/dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/chat_view.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/options.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"
#include "tests/gui/ui_test_support.h"
#include "tests/support/listener.h"
#include "tests/support/wire_pair.h"
#include "tests/gui/window_events.h"

namespace {

// Base of the dialog tests. The main window and the nick list are global and built once, while
// gtest makes a new fixture object, and with it a new WirePair, for each test. What the dialogs
// send is read back from that pair.
class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (main_window)
            return;  // the connect tests' suite runs this again
        main_window_build();
        nick_list = new NickList(user_browser);
    }
    // The globals that the dialogs read: my_nick fills the settings dialog, current_channel goes
    // into the TOPIC line, and the selected nick is the target of a private message. The widgets
    // outlive a test, so a selection would too.
    void SetUp() override
    {
        str_copy(my_nick, "tollix", sizeof my_nick);
        str_copy(current_channel, "#chan", sizeof current_channel);
        select_nick(nullptr);
    }
    // Closed dialogs are deleted by the event loop, not at once. One pass here removes them before
    // the next test begins.
    void TearDown() override { Fl::check(); }

    WirePair wire;
};

// Finds a direct child by its exact label; the first match wins. A child without a label is passed
// over, since strcmp must not get a null pointer. Returns nullptr if nothing matches.
Fl_Widget *child_labelled(Fl_Window *window, const char *label)
{
    for (int i = 0; i < window->children(); i++)
        if (window->child(i)->label() && strcmp(window->child(i)->label(), label) == 0)
            return window->child(i);
    return nullptr;
}

// Runs the button's callback directly, without a mouse event. A failed assertion leaves only this
// helper, and the calling test goes on.
void press(Fl_Window *window, const char *button)
{
    Fl_Widget *widget = child_labelled(window, button);
    ASSERT_NE(widget, nullptr) << button;
    widget->do_callback();
}

// The cast is unchecked: label must be that of an input, not of a button. For an unknown label the
// result is nullptr.
Fl_Input *input_labelled(Fl_Window *window, const char *label)
{
    return static_cast<Fl_Input *>(child_labelled(window, label));
}

// Lets the tables name the Connect dialog as kind 0. That dialog has its own callback, and
// open_dialog builds nothing for 0.
void open_connect_or(int kind)
{
    if (kind == 0)
        connect_dialog_cb(nullptr, nullptr);
    else
        open_dialog(kind);
}

// A widget as it must stand in the dialog, with its position and size in pixels. An empty text is
// not the same as nullptr: it means an input that starts out empty.
struct ExpectedChild {
    const char *label;
    int x, y, w, h;
    const char *text;  // nullptr: a button
};

// children is in the order of the window's own children, since the test compares them index by
// index.
struct ExpectedDialog {
    int kind;  // 0: the Connect dialog
    int w, h;
    const char *title;
    std::vector<ExpectedChild> children;
};

TEST_F(DialogTest, EachDialogHasItsWidgetsAndInitialTexts)
{
    // Set before any dialog opens, because the topic dialog (31) takes its initial text from this
    // line.
    topic_output->value("Welcome to #chan");
    const ExpectedDialog dialogs[] = {
        {21, 300, 105, "Please enter search pattern",
         {{"Pattern:", 70, 10, 200, 25, ""},
          {"Ok", 10, 70, 60, 25, nullptr},
          {"Cancel", 230, 70, 60, 25, nullptr}}},
        {22, 300, 105, "Please enter minimum number of users",
         {{"Min. nr:", 70, 10, 200, 25, ""},
          {"Ok", 10, 70, 60, 25, nullptr},
          {"Cancel", 230, 70, 60, 25, nullptr}}},
        {30, 300, 105, "Please enter channel",
         {{"Channel:", 70, 10, 200, 25, "#"},
          {"Ok", 10, 70, 60, 25, nullptr},
          {"Cancel", 230, 70, 60, 25, nullptr}}},
        {31, 330, 105, "Change topic",
         {{"New Topic:", 100, 10, 200, 25, "Welcome to #chan"},
          {"Ok", 10, 70, 60, 25, nullptr},
          {"Cancel", 230, 70, 60, 25, nullptr}}},
        {51, 700, 105, "Please enter your private message",
         {{"Message:", 80, 10, 600, 25, ""},
          {"Ok", 10, 70, 60, 25, nullptr},
          {"Cancel", 90, 70, 60, 25, nullptr}}},
        {41, 300, 155, "Please enter user settings",
         {{"Nickname:", 90, 10, 200, 25, "tollix"},
          {"Username:", 90, 40, 200, 25, "tollix"},
          {"Real name:", 90, 70, 200, 25, "undisclosed"},
          {"Ok", 10, 110, 60, 25, nullptr},
          {"Cancel", 230, 110, 60, 25, nullptr}}},
        {0, 320, 125, "Enter server name and port",
         {{"Server name:", 110, 10, 200, 25, ""},
          {"Port:", 110, 40, 200, 25, "6667"},
          {"Ok", 10, 90, 60, 25, nullptr},
          {"Cancel", 250, 90, 60, 25, nullptr}}},
    };
    for (const ExpectedDialog &want : dialogs) {
        SCOPED_TRACE(want.title);
        // Kept for the dialogs with several inputs: opening one of those must leave dialog_input
        // as it was.
        Fl_Input *single_before = dialog_input;
        open_connect_or(want.kind);
        Fl_Window *window = dialog_window;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->shown());
        EXPECT_EQ(window->w(), want.w);
        EXPECT_EQ(window->h(), want.h);
        EXPECT_STREQ(window->label(), want.title);
        // Stops the test on a wrong count, as the loop below indexes want.children by the window's
        // children and could run past its end.
        ASSERT_EQ(window->children(), (int)want.children.size());
        for (int i = 0; i < window->children(); i++) {
            const ExpectedChild &c = want.children[i];
            Fl_Widget *w = window->child(i);
            EXPECT_STREQ(w->label(), c.label);
            EXPECT_EQ(w->x(), c.x) << c.label;
            EXPECT_EQ(w->y(), c.y) << c.label;
            EXPECT_EQ(w->w(), c.w) << c.label;
            EXPECT_EQ(w->h(), c.h) << c.label;
            if (c.text) {
                EXPECT_STREQ(static_cast<Fl_Input *>(w)->value(), c.text) << c.label;
            }
        }
        // Kinds 0 and 41 have several inputs and set named pointers of their own; the others have
        // one, reached through dialog_input.
        bool single = want.kind != 0 && want.kind != 41;
        EXPECT_EQ(dialog_input == window->child(0), single);
        if (!single) {
            EXPECT_EQ(dialog_input, single_before);
        }
        if (want.kind == 41) {
            EXPECT_EQ(settings_nick_input, window->child(0));
        }
        if (want.kind == 0) {
            EXPECT_EQ(connect_server_input, window->child(0));
            EXPECT_EQ(connect_port_input, window->child(1));
        }
        press(window, "Cancel");
    }
}

TEST_F(DialogTest, AnyOtherKindBuildsNothing)
{
    // An open join dialog gives both pointers a known value, so an unknown kind that cleared or
    // replaced them would be noticed.
    open_dialog(30);
    Fl_Window *window = dialog_window;
    Fl_Input *input = dialog_input;
    int windows = 0;
    // FLTK's list holds the windows that are shown. Only the difference between the two counts
    // matters, so other open windows do no harm.
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        windows++;
    // Mostly the neighbours of the valid kinds 21, 22, 30, 31, 41 and 51, then a negative and a
    // large number.
    for (int kind : {0, 20, 23, 32, 40, 42, 50, 52, -1, 1000}) {
        open_dialog(kind);
        EXPECT_EQ(dialog_window, window) << kind;
        EXPECT_EQ(dialog_input, input) << kind;
    }
    int windows_after = 0;
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        windows_after++;
    EXPECT_EQ(windows_after, windows);
    press(window, "Cancel");
}

// One press of Ok. The test applies the fields in a fixed order: topic before the dialog opens,
// then typed, then nick just before the button.
struct CommandCase {
    const char *name;
    int kind;
    std::string topic;  // what the topic line shows when the dialog opens
    const char *nick;   // selected in the user list when Ok is pressed
    std::string typed;  // "": Ok without editing
    std::string wire;
};

TEST_F(DialogTest, OkSendsTheCommand)
{
    const std::string t150(150, 't');
    const std::string m200(200, 'm');
    // The pattern dialog puts a # in front of whatever was typed, so "#ab" is sent as ##ab, and
    // the user dialog puts a > there. The join dialog starts with # in its input and the typed
    // text follows it: "chan2" gives #chan2. An unedited join still sends its #, whereas an
    // unedited topic sends nothing.
    const CommandCase cases[] = {
        {"pattern as typed", 21, "", nullptr, "ab*", "LIST #ab*\n"},
        {"pattern with its own #", 21, "", nullptr, "#ab", "LIST ##ab\n"},
        {"min users, no number test", 22, "", nullptr, "x5", "LIST >x5\n"},
        {"join untouched", 30, "", nullptr, "", "JOIN #\n"},
        {"join typed", 30, "", nullptr, "chan2", "JOIN #chan2\n"},
        // The dialog shows the topic without colours: untouched, it would re-send it so.
        {"topic untouched sends nothing", 31, "Old topic", nullptr, "", ""},
        {"topic of 150 untouched sends nothing", 31, t150, nullptr, "", ""},
        {"topic edited, 150 characters whole", 31, "", nullptr, t150, "TOPIC #chan :" + t150 + "\n"},
        {"message of 200 to a 9-character nick whole", 51, "", "ninechars", m200,
         "PRIVMSG ninechars :" + m200 + "\n"},
        {"message with no nick selected", 51, "", nullptr, "hi there", "PRIVMSG  :hi there\n"},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        str_copy(current_channel, "#chan", sizeof current_channel);  // a join changes it
        // Has to come before open_dialog, which copies the topic into the input.
        topic_output->value(c.topic.c_str());
        open_dialog(c.kind);
        Fl_Window *window = dialog_window;
        if (!c.typed.empty())
            type_into(dialog_input, c.typed.c_str());
        select_nick(c.nick);
        press(window, "Ok");
        EXPECT_EQ(wire.read_all(), c.wire);
        // Ok closes the dialog even when there was nothing to send, as with the untouched topic.
        EXPECT_FALSE(window->shown());
    }
}

// alice is selected when the dialog opens and bob when Ok is pressed; the message must go to bob.
// The target is therefore looked up at Ok and not remembered from the opening.
TEST_F(DialogTest, PrivateMessageTakesTheNickSelectedAtOk)
{
    select_nick("alice");
    open_dialog(51);
    Fl_Window *window = dialog_window;
    type_into(dialog_input, "hello");
    select_nick("bob");
    press(window, "Ok");
    EXPECT_EQ(wire.read_all(), "PRIVMSG bob :hello\n");
}

TEST_F(DialogTest, EnterActsOnlyAfterAnEdit)
{
    topic_output->value("Old topic");
    for (int kind : {21, 22, 30, 31, 51}) {
        SCOPED_TRACE(kind);
        open_dialog(kind);
        Fl_Window *window = dialog_window;
        Fl_Input *input = dialog_input;
        // Enter in an unedited input neither sends nor closes, although Ok in the same state would
        // send JOIN # for the join dialog.
        press_enter(input);
        EXPECT_EQ(wire.read_all(), "");
        EXPECT_TRUE(window->shown());
        type_into(input, "x");
        press_enter(input);
        EXPECT_NE(wire.read_all(), "");
        EXPECT_FALSE(window->shown());
    }
    // Enter does nothing in the dialogs with several inputs.
    open_dialog(41);
    // Edited first, so that the missing reaction to Enter cannot be put down to an unchanged
    // input.
    type_into(settings_nick_input, "new");
    press_enter(settings_nick_input);
    EXPECT_STREQ(my_nick, "tollix");
    // The telling check: while connected, my_nick would stay the same even if Enter had acted as
    // Ok, but the window would be gone.
    EXPECT_TRUE(dialog_window->shown());
    press(dialog_window, "Cancel");
}

// How a dialog is closed: a button, a key in its first input, or the window manager.
enum class Closing { ok, cancel, enter, escape, frame };

// Closes window in the given way. Enter and Escape need a widget to receive the key, and the first
// child of each dialog is an input.
void close_by(Fl_Window *window, Closing way)
{
    Fl_Widget *input = window->child(0);
    switch (way) {
    case Closing::ok: press(window, "Ok"); break;
    case Closing::cancel: press(window, "Cancel"); break;
    case Closing::enter: press_enter(static_cast<Fl_Input *>(input)); break;
    case Closing::escape: send_key(window, input, FL_Escape); break;
    case Closing::frame: close_from_frame(window); break;
    }
}

TEST_F(DialogTest, EveryWayOfClosingDeletesTheDialogAndClearsItsPointers)
{
    struct {
        const char *name;
        int kind;  // 0: the Connect dialog
        Closing way;
        const char *wire;
    } cases[] = {
        {"join Ok", 30, Closing::ok, "JOIN #chan\n"},
        {"join Enter", 30, Closing::enter, "JOIN #chan\n"},
        {"join Cancel", 30, Closing::cancel, ""},
        {"join Escape", 30, Closing::escape, ""},
        {"join frame", 30, Closing::frame, ""},
        {"settings Ok", 41, Closing::ok, "NICK tollix\n"},  // connected: the nick goes to the server
        {"settings Escape", 41, Closing::escape, ""},
        {"connect Ok, empty server", 0, Closing::ok, ""},
        {"connect frame", 0, Closing::frame, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open_connect_or(c.kind);
        Fl_Window *window = dialog_window;
        // The tracker notices the deletion of the window, so it can be asked afterwards when the
        // pointer itself may no longer be used.
        Fl_Widget_Tracker tracker(window);
        if (c.kind == 30)
            type_into(dialog_input, "chan");  // edited, so Enter acts
        close_by(window, c.way);
        // The pointer is cleared as part of the closing, before the window is deleted.
        EXPECT_EQ(dialog_window, nullptr);
        // A pointer may still refer to an input of another open dialog, but not to one of this
        // window. Reading pointer->window() is valid at this place because the deletion waits for
        // Fl::check below.
        for (Fl_Input *pointer : {dialog_input, settings_nick_input, connect_server_input, connect_port_input})
            EXPECT_TRUE(pointer == nullptr || pointer->window() != window);
        EXPECT_FALSE(window->shown());
        // Carries out the pending deletion. Checks that read the window have to stay above this
        // line.
        Fl::check();
        EXPECT_TRUE(tracker.deleted());
        EXPECT_EQ(wire.read_all(), c.wire);
    }
    // Callbacks reached without a widget find no dialog, so they touch nothing deleted.
    for (Fl_Callback *ok : {join_ok_cb, user_settings_ok_cb, connect_ok_cb, dialog_cancel_cb})
        ok(nullptr, nullptr);
    EXPECT_EQ(wire.read_all(), "");
}

// The global pointers follow the newest dialog only. An older one must find its inputs through its
// own window, or its Ok would send the text of another dialog.
TEST_F(DialogTest, SeveralDialogsEachActOnTheirOwnWidgets)
{
    open_dialog(30);
    Fl_Window *older = dialog_window;
    Fl_Input *older_input = dialog_input;
    // From here on dialog_window and dialog_input refer to the second dialog, which is why the
    // first one's were saved.
    open_dialog(30);
    Fl_Window *newer = dialog_window;
    type_into(older_input, "older");
    type_into(dialog_input, "newer");

    // Had the callback read dialog_input, the line sent would be JOIN #newer.
    press(older, "Ok");
    EXPECT_EQ(wire.read_all(), "JOIN #older\n");
    EXPECT_FALSE(older->shown());
    EXPECT_TRUE(newer->shown());

    // The newest dialog cancelled and deleted, an older one still works.
    open_dialog(21);
    Fl_Window *pattern = dialog_window;
    Fl_Input *pattern_input = dialog_input;
    open_dialog(31);
    // The topic dialog is the newest, so closing it takes the global pointers away while the
    // pattern dialog is still open.
    press(dialog_window, "Cancel");
    Fl::check();
    type_into(pattern_input, "abc");
    press_enter(pattern_input);
    EXPECT_EQ(wire.read_all(), "LIST #abc\n");
    EXPECT_FALSE(pattern->shown());

    // An older dialog cancelled leaves the newer one and the pointers to it alone.
    open_dialog(41);
    Fl_Window *settings = dialog_window;
    Fl_Input *settings_nick = settings_nick_input;
    // newer is the join dialog left open above. The settings dialog was opened after it, so the
    // global pointers must stay on that one.
    press(newer, "Cancel");
    EXPECT_EQ(dialog_window, settings);
    EXPECT_EQ(settings_nick_input, settings_nick);
    EXPECT_TRUE(settings->shown());
    press(settings, "Cancel");
}

// Without a connection the nick is taken at once; while connected it is asked of the server,
// whose NICK line then changes my_nick.
TEST_F(DialogTest, UserSettingsChangeTheNick)
{
    struct {
        const char *name;
        std::string typed;
        // The nick expected in my_nick without a connection. The cut to 63 applies to this copy
        // alone: while connected, all 70 characters go out in the NICK line.
        std::string nick;
    } cases[] = {
        {"new nick", "carol", "carol"},
        {"70 characters keep 63", std::string(70, 'n'), std::string(63, 'n')},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        for (bool connected : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (connected ? ", connected" : ", not connected"));
            str_copy(my_nick, "tollix", sizeof my_nick);
            int descriptor = irc_connection.descriptor;
            // A descriptor of 0 stands for no connection. The real one is put back right after Ok,
            // so the wire can be read and the next round starts connected.
            if (!connected)
                irc_connection.descriptor = 0;
            open_dialog(41);
            Fl_Window *window = dialog_window;
            // value replaces the nick that the dialog filled in, which also makes the empty case
            // possible.
            settings_nick_input->value(c.typed.c_str());
            // The user name and real name can be edited, but nothing of them may show up in the
            // nick or on the wire.
            type_into(input_labelled(window, "Username:"), "ignored");
            type_into(input_labelled(window, "Real name:"), "ignored");
            press(window, "Ok");
            irc_connection.descriptor = descriptor;
            EXPECT_EQ(std::string(my_nick), connected ? "tollix" : c.nick);
            EXPECT_FALSE(window->shown());
            EXPECT_EQ(wire.read_all(), connected ? "NICK " + c.typed + "\n" : "");
        }
    }
}

// After the second opening settings_nick_input belongs to the newer dialog. Ok in the older one
// must still send the nick from its own input.
TEST_F(DialogTest, OlderSettingsDialogTakesItsOwnNick)
{
    open_dialog(41);
    Fl_Window *older = dialog_window;
    settings_nick_input->value("older");
    open_dialog(41);
    settings_nick_input->value("newer");
    press(older, "Ok");
    EXPECT_EQ(wire.read_all(), "NICK older\n");
}

// For tests that really log in. They start unconnected, connect to a local listener if at all, and
// collect the alert messages in a list where they can be checked.
class ConnectDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        irc_connection.descriptor = 0;  // login's connect must not close the wire pair
        alerts.clear();
        // The lambda captures nothing and reaches alerts only because that member is static.
        connection_alert = [](const char *message) { alerts.push_back(message); };
    }
    void TearDown() override
    {
        // Ends a login made by the test before the base class cleans up.
        irc_connection.disconnect();
        DialogTest::TearDown();
    }
    // Shared by the tests of this class, so SetUp empties it each time.
    static std::vector<std::string> alerts;
};

std::vector<std::string> ConnectDialogTest::alerts;

TEST_F(ConnectDialogTest, OkLogsInWithTheLeadingDigitsOfThePort)
{
    Listener server;
    // Letters behind the number: if the listener had port 6667, the input would read "6667abc" and
    // the login must still use 6667.
    std::string port = std::to_string(server.port()) + "abc";
    connect_dialog_cb(nullptr, nullptr);
    Fl_Window *window = dialog_window;
    connect_server_input->value("127.0.0.1");
    connect_port_input->value(port.c_str());
    press(window, "Ok");
    EXPECT_FALSE(window->shown());
    Fl::check();  // the login runs from the event loop
    // USER goes out before NICK and carries the server name as it was typed.
    EXPECT_EQ(server.registration(), "USER tollix localhost 127.0.0.1 tollix\nNICK tollix\n");
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ConnectDialogTest, PortWithoutDigitsIsZeroAndEmptyServerConnectsNothing)
{
    connect_dialog_cb(nullptr, nullptr);
    connect_server_input->value("127.0.0.1");
    connect_port_input->value("");
    press(dialog_window, "Ok");
    Fl::check();
    // Comparing the whole list also shows that the failure is reported once and not repeated.
    EXPECT_EQ(alerts, std::vector<std::string>{"Cannot establish connection to server!\n"})
        << "port 0 cannot be connected to";

    alerts.clear();
    connect_dialog_cb(nullptr, nullptr);
    Fl_Window *window = dialog_window;
    // The server input is still empty while the port holds its preset 6667. Ok then closes the
    // dialog and no login is tried, so no alert appears either.
    press(window, "Ok");
    EXPECT_FALSE(window->shown());
    Fl::check();
    EXPECT_TRUE(alerts.empty());
}

}  // namespace
