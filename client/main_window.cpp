// The main window: menu bar, topic line, chat view, command line, user list, buttons, channel list.
#include "client/main_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multiline_Output.H>

#include "client/actions.h"
#include "client/chat_view.h"
#include "client/chat_view_widget.h"
#include "client/command.h"
#include "client/dialogs.h"
#include "client/help_window.h"
#include "client/server_list.h"
#include "colour_lines/ansi_browser.h"

// Builds the main window and holds the pointers to its widgets, which other parts of the client
// use directly. They are null until main_window_build has run, so that call comes before any use
// of them. Menu entries, buttons and the command line reach the rest of the client through the
// callbacks set here.
Fl_Double_Window *main_window;
Fl_Menu_Bar *menu_bar;
Fl_Multiline_Output *topic_output;
ChatView *chat_browser;
Fl_Input *command_input;
// main hands this browser to NickList, so the window has to be built before that.
AnsiBrowser *user_browser;
Fl_Button *whois_button;
Fl_Button *privmsg_button;
AnsiBrowser *channel_browser;

// The channel column of every chat line lies 2000 pixels right, out of sight.
int chat_column_widths[] = {2000, 0};

// Palette index 3, yellow; FL_YELLOW of this toolkit is the colour-cube index 95.
constexpr Fl_Color TOPIC_TEXT_COLOR = 3;

// Writable: the menu bar keeps the check mark of "Mixed view" in this table itself.
Fl_Menu_Item main_menu[MAIN_MENU_SIZE] = {
    {"File", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Select Server", 0, select_server_cb, nullptr, 0, 0, 0, 0, 0},
    {"Connect to Server", 0, connect_dialog_cb, nullptr, 0, 0, 0, 0, 0},
    {"User settings", 0, user_settings_cb, nullptr, 0, 0, 0, 0, 0},
    {"Mixed view", 0, mixed_view_cb, nullptr, FL_MENU_TOGGLE, 0, 0, 0, 0},
    {"Exit", FL_ALT + 'x', exit_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Channel", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"List all", 0, list_all_cb, nullptr, 0, 0, 0, 0, 0},
    {"List search pattern", 0, list_pattern_cb, nullptr, 0, 0, 0, 0, 0},
    {"List min users", 0, list_min_users_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"Join", FL_ALT + 'j', join_cb, nullptr, 0, 0, 0, 0, 0},
    {"Leave", FL_ALT + 'l', leave_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"Change topic", FL_ALT + 't', change_topic_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"User admin", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"CTCP Version", 0, ctcp_version_cb, nullptr, 0, 0, 0, 0, 0},
    {"CTCP Time", 0, ctcp_time_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"Kick", FL_ALT + 'k', kick_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"Ban", FL_ALT + 'b', ban_cb, nullptr, 0, 0, 0, 0, 0},
    {"DEBan", FL_ALT + 'B', unban_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"OPpa", FL_ALT + 'o', op_cb, nullptr, 0, 0, 0, 0, 0},
    {"DEOPpa", FL_ALT + 'd', deop_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"VOICE", FL_ALT + 'v', voice_cb, nullptr, 0, 0, 0, 0, 0},
    {"DEVOICE (silent)", FL_ALT + 's', devoice_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Format", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Large", FL_ALT + 'L', font_large_cb, nullptr, 0, 0, 0, 0, 0},
    {"Medium", FL_ALT + 'M', font_medium_cb, nullptr, 0, 0, 0, 0, 0},
    {"Small", FL_ALT + 'S', font_small_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Help", 0, help_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

void main_window_cb(Fl_Widget *widget, void *)
{
    // Both tests are needed: event_key() still holds the last key pressed, so the key alone would
    // also swallow a frame close that follows an Escape.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    // Hidden, not deleted: the widget pointers above stay valid while other windows keep the event
    // loop running.
    widget->hide();
}

void main_window_build()
{
    // The constructor opens the window as the current group, so each widget created from here to
    // end() becomes its child.
    main_window = new Fl_Double_Window(700, 500, "Tollix 1.0");
    main_window->callback(main_window_cb);

    menu_bar = new Fl_Menu_Bar(0, 0, 700, 30);
    menu_bar->menu(main_menu);

    // The "Change topic" dialog starts from this widget's value.
    topic_output = new Fl_Multiline_Output(0, 33, 565, 20);
    topic_output->color(18);
    topic_output->selection_color(FL_FOREGROUND_COLOR);
    topic_output->textfont(FL_SCREEN);
    topic_output->textsize(13);
    topic_output->textcolor(TOPIC_TEXT_COLOR);

    chat_browser = new ChatView(0, 55, 565, 400);
    chat_browser->type(FL_NORMAL_BROWSER);
    chat_browser->color(FL_DARK3);
    chat_browser->selection_color(FL_WHITE);
    chat_browser->textcolor(FL_WHITE);
    // Fl_Browser keeps the pointer and does not copy the widths, so the array has to outlive the
    // widget; its 0 ends the list.
    chat_browser->column_widths(chat_column_widths);

    command_input = new Fl_Input(0, 470, 565, 20, "");
    // Only Enter runs input_cb; typing or leaving the field does not.
    command_input->when(FL_WHEN_ENTER_KEY);
    command_input->callback(input_cb);

    user_browser = new AnsiBrowser(570, 33, 130, 258);
    // A hold browser keeps the clicked line selected after the mouse button is released, so a nick
    // stays picked while the user goes on to a button or the menu.
    user_browser->type(FL_HOLD_BROWSER);

    whois_button = new Fl_Button(570, 301, 60, 20, "Whois");
    whois_button->callback(whois_cb);

    privmsg_button = new Fl_Button(635, 301, 60, 20, "PrivMSG");
    // This only opens the dialog; the nick is fetched through refresh_selected_nick when the
    // message is confirmed.
    privmsg_button->callback(privmsg_cb);

    channel_browser = new AnsiBrowser(570, 331, 130, 160);
    channel_browser->type(FL_HOLD_BROWSER);
    channel_browser->add(SERVER_CHANNEL, nullptr);
    channel_browser->callback(channel_select_cb);

    // The chat view takes up the change in size. Widening the window from 700 to 800 stretches it
    // from 565 to 665 and moves the right column from 570 to 670.
    main_window->resizable(chat_browser);
    // Without this the window would stay the current group, and a dialog created later would
    // become a subwindow inside it.
    main_window->end();
}
