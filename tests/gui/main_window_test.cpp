// The main window as built at start-up: its widgets in order, their settings, the menu table,
// what Escape and the frame's close do.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multiline_Output.H>

#include <cstring>
#include <string>

#include "client/actions.h"
#include "client/chat_view.h"
#include "client/chat_view_widget.h"
#include "client/command.h"
#include "client/dialogs.h"
#include "client/help_window.h"
#include "client/main_window.h"
#include "client/server_list.h"
#include "colour_lines/ansi_browser.h"
#include "tests/support/offscreen.h"
#include "tests/gui/window_events.h"

namespace {

// Compares the start-up window with literal tables of its widgets, colours and menu items, then
// sends it an Escape and a close request. The tests share one global window and menu table, so
// whatever one test leaves behind is what the next one meets. The start-state test expects an
// empty chat view and no selected channel, which tests placed before it must not change. Tests
// that draw the window or send it events show it themselves, and the last one leaves it hidden.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (main_window == nullptr)
            main_window_build();
    }
};

struct WidgetCase {
    Fl_Widget *widget;
    const char *name;
    int x, y, w, h;
    // Null demands that the widget has no label at all, while "" demands an existing empty one, as
    // for command_input.
    const char *label;
};

TEST_F(MainWindow, WidgetsInOrderWithTheirPlaces)
{
    EXPECT_STREQ(main_window->label(), "Tollix 1.0");
    EXPECT_EQ(main_window->w(), 700);
    EXPECT_EQ(main_window->h(), 500);
    EXPECT_EQ(main_window->resizable(), chat_browser);
    // A window under construction is FLTK's current group and adopts each widget created
    // meanwhile. Were it left open, widgets made by later tests would become its children and
    // break the count of 8.
    EXPECT_EQ(Fl_Group::current(), nullptr) << "the window's group is ended";

    const WidgetCase cases[] = {
        {menu_bar, "menu_bar", 0, 0, 700, 30, nullptr},
        {topic_output, "topic_output", 0, 33, 565, 20, nullptr},
        {chat_browser, "chat_browser", 0, 55, 565, 400, nullptr},
        {command_input, "command_input", 0, 470, 565, 20, ""},
        {user_browser, "user_browser", 570, 33, 130, 258, nullptr},
        {whois_button, "whois_button", 570, 301, 60, 20, "Whois"},
        {privmsg_button, "privmsg_button", 635, 301, 60, 20, "PrivMSG"},
        {channel_browser, "channel_browser", 570, 331, 130, 160, nullptr},
    };
    ASSERT_EQ(main_window->children(), 8);
    for (int i = 0; i < 8; i++) {
        const WidgetCase &c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(main_window->child(i), c.widget);
        EXPECT_EQ(c.widget->x(), c.x);
        EXPECT_EQ(c.widget->y(), c.y);
        EXPECT_EQ(c.widget->w(), c.w);
        EXPECT_EQ(c.widget->h(), c.h);
        if (c.label == nullptr) {
            EXPECT_EQ(c.widget->label(), nullptr);
        } else {
            EXPECT_STREQ(c.widget->label(), c.label);
        }
    }
}

TEST_F(MainWindow, WidgetSettingsAndStartState)
{
    EXPECT_EQ(topic_output->color(), 18u);
    EXPECT_EQ(topic_output->selection_color(), 0u);
    EXPECT_EQ(topic_output->textfont(), 13);
    EXPECT_EQ(topic_output->textsize(), 13);
    EXPECT_EQ(topic_output->textcolor(), 3u);
    EXPECT_STREQ(topic_output->value(), "");

    EXPECT_EQ(chat_browser->type(), FL_NORMAL_BROWSER);
    EXPECT_EQ(chat_browser->color(), 39u);
    EXPECT_EQ(chat_browser->selection_color(), 255u);
    EXPECT_EQ(chat_browser->textcolor(), 255u);
    // Addresses are compared: Fl_Browser keeps the pointer to the caller's array, which has to
    // outlive the widget and ends with a 0. The one column of 2000 pixels is wider than the view's
    // 565, so what follows a tab in a line starts out of sight to the right.
    EXPECT_EQ(chat_browser->column_widths(), chat_column_widths);
    EXPECT_EQ(chat_column_widths[0], 2000);
    EXPECT_EQ(chat_column_widths[1], 0);
    EXPECT_EQ(chat_browser->size(), 0);

    EXPECT_EQ(command_input->when(), FL_WHEN_ENTER_KEY);
    EXPECT_EQ(command_input->callback(), input_cb);

    EXPECT_EQ(user_browser->type(), FL_HOLD_BROWSER);
    EXPECT_EQ(user_browser->size(), 0);
    EXPECT_EQ(whois_button->callback(), whois_cb);
    EXPECT_EQ(privmsg_button->callback(), privmsg_cb);

    EXPECT_EQ(channel_browser->type(), FL_HOLD_BROWSER);
    EXPECT_EQ(channel_browser->callback(), channel_select_cb);
    ASSERT_EQ(channel_browser->size(), 1);
    EXPECT_STREQ(channel_browser->text(1), "#_ircserver_");
    EXPECT_EQ(channel_browser->data(1), nullptr);
    EXPECT_EQ(channel_browser->value(), 0) << "nothing selected";

    // The same address means that the bar holds no copy of the items: ticking Mixed view changes
    // main_menu[4] itself, the entry that the menu test reads.
    EXPECT_EQ(menu_bar->menu(), main_menu) << "the bar works on the table itself";
}

struct MenuCase {
    const char *text;
    int shortcut;
    int flags;
    Fl_Callback *callback;
};

TEST_F(MainWindow, MenuTable)
{
    // With the size fixed to MAIN_MENU_SIZE, a surplus row does not compile, and rows missing at
    // the end become null rows that fail against real items. Rows with null text count too: they
    // close a submenu or, as the last one, the whole table. The letter's case matters, as 'b'
    // belongs to Ban and 'B' to DEBan.
    const MenuCase cases[MAIN_MENU_SIZE] = {
        {"File", 0, FL_SUBMENU, nullptr},
        {"Select Server", 0, 0, select_server_cb},
        {"Connect to Server", 0, 0, connect_dialog_cb},
        {"User settings", 0, 0, user_settings_cb},
        {"Mixed view", 0, FL_MENU_TOGGLE, mixed_view_cb},
        {"Exit", FL_ALT + 'x', 0, exit_cb},
        {nullptr, 0, 0, nullptr},
        {"Channel", 0, FL_SUBMENU, nullptr},
        {"List all", 0, 0, list_all_cb},
        {"List search pattern", 0, 0, list_pattern_cb},
        {"List min users", 0, FL_MENU_DIVIDER, list_min_users_cb},
        {"Join", FL_ALT + 'j', 0, join_cb},
        {"Leave", FL_ALT + 'l', FL_MENU_DIVIDER, leave_cb},
        {"Change topic", FL_ALT + 't', 0, change_topic_cb},
        {nullptr, 0, 0, nullptr},
        {"User admin", 0, FL_SUBMENU, nullptr},
        {"CTCP Version", 0, 0, ctcp_version_cb},
        {"CTCP Time", 0, FL_MENU_DIVIDER, ctcp_time_cb},
        {"Kick", FL_ALT + 'k', FL_MENU_DIVIDER, kick_cb},
        {"Ban", FL_ALT + 'b', 0, ban_cb},
        {"DEBan", FL_ALT + 'B', FL_MENU_DIVIDER, unban_cb},
        {"OPpa", FL_ALT + 'o', 0, op_cb},
        {"DEOPpa", FL_ALT + 'd', FL_MENU_DIVIDER, deop_cb},
        {"VOICE", FL_ALT + 'v', 0, voice_cb},
        {"DEVOICE (silent)", FL_ALT + 's', 0, devoice_cb},
        {nullptr, 0, 0, nullptr},
        {"Format", 0, FL_SUBMENU, nullptr},
        {"Large", FL_ALT + 'L', 0, font_large_cb},
        {"Medium", FL_ALT + 'M', 0, font_medium_cb},
        {"Small", FL_ALT + 'S', 0, font_small_cb},
        {nullptr, 0, 0, nullptr},
        {"Help", 0, 0, help_cb},
        {nullptr, 0, 0, nullptr},
    };
    for (int i = 0; i < MAIN_MENU_SIZE; i++) {
        const Fl_Menu_Item &item = main_menu[i];
        SCOPED_TRACE(i + 1);
        if (cases[i].text == nullptr) {
            EXPECT_EQ(item.text, nullptr);
        } else {
            EXPECT_STREQ(item.text, cases[i].text);
        }
        EXPECT_EQ(item.shortcut_, cases[i].shortcut);
        EXPECT_EQ(item.flags, cases[i].flags);
        EXPECT_EQ(item.callback_, cases[i].callback);
        EXPECT_EQ(item.user_data_, nullptr);
        EXPECT_EQ(item.labeltype_ | item.labelfont_ | item.labelsize_, 0);
        EXPECT_EQ(item.labelcolor_, 0u);
        if (item.text != nullptr) {
            EXPECT_EQ(strchr(item.text, '&'), nullptr) << "no underlined letter";
        }
    }
    EXPECT_EQ(main_menu[4].value(), 0) << "Mixed view starts without its check mark";

    std::string bar;
    // next() steps over a submenu's contents, so the walk meets only the titles on the bar. If the
    // null row after Exit were lost, Channel would fall inside File and vanish from the string.
    for (const Fl_Menu_Item *item = main_menu; item->text != nullptr; item = item->next())
        bar += std::string(item->text) + "|";
    EXPECT_EQ(bar, "File|Channel|User admin|Format|Help|");
}

// The item an Alt shortcut picks, by the toolkit's own matching (Shift for upper case).
const Fl_Menu_Item *picked_by(int key, bool shift)
{
    // Static, because Fl::e_text still points at it after the return; the second byte stays zero
    // and ends the string.
    static char text[2];
    // Shift changes the text but not the key code: Alt+Shift+B arrives as key 'b' with the text
    // "B".
    text[0] = (char)(shift ? toupper(key) : key);
    Fl::e_keysym = key;
    Fl::e_text = text;
    Fl::e_length = 1;
    Fl::e_state = FL_ALT | (shift ? FL_SHIFT : 0);
    return main_menu->test_shortcut();
}

TEST_F(MainWindow, AltShortcutsPickTheirItems)
{
    // The two null rows check that case is not ignored: Medium is bound to 'M', so plain Alt+m
    // finds nothing, and Exit is bound to 'x', so Alt+Shift+x finds nothing.
    const struct {
        int key;
        bool shift;
        const char *item;
    } cases[] = {
        {'x', false, "Exit"},   {'b', false, "Ban"},     {'b', true, "DEBan"},
        {'l', false, "Leave"},  {'l', true, "Large"},    {'s', false, "DEVOICE (silent)"},
        {'s', true, "Small"},   {'m', true, "Medium"},   {'j', false, "Join"},
        {'m', false, nullptr},  {'x', true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.shift ? "Alt+Shift+" : "Alt+") + (char)c.key);
        const Fl_Menu_Item *item = picked_by(c.key, c.shift);
        if (c.item == nullptr) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->text, c.item);
    }
    // The event state is global, so Alt would otherwise still seem held down in later tests.
    Fl::e_state = 0;
}

TEST_F(MainWindow, DrawnColoursOfTopicAndChatView)
{
    main_window->show();
    Fl::check();
    Picture picture = capture_widget(main_window);
    ASSERT_EQ(picture.w, 700);
    ASSERT_EQ(picture.h, 500);
    // Row 43 is the middle of the topic line, which spans 33 to 53, and with no topic set no text
    // covers the point.
    EXPECT_EQ(picture.at(300, 43), rgb_of(18)) << "topic line";
    // The number pins the palette entry itself; the comparison with rgb_of(18) alone could still
    // pass if the palette changed.
    EXPECT_EQ(picture.at(300, 43), 0x686858u);
    EXPECT_EQ(picture.at(300, 250), rgb_of(FL_DARK3)) << "chat view";
}

TEST_F(MainWindow, EscapeKeepsTheWindowTheFrameCloseHidesIt)
{
    main_window->show();
    Fl::check();
    // The casts give the list one element type. Both widgets are tried because the one with the
    // focus gets the key first and may treat it in its own way.
    for (Fl_Widget *focus : {(Fl_Widget *)command_input, (Fl_Widget *)chat_browser}) {
        // By default FLTK turns an Escape that no widget takes into the window's callback, which
        // hides the window; that must not happen here.
        send_key(main_window, focus, FL_Escape);
        EXPECT_TRUE(main_window->shown()) << "Escape over the window ends nothing";
    }
    close_from_frame(main_window);
    EXPECT_FALSE(main_window->shown());
}

}  // namespace
