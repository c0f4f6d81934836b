// The small dialogs: channel search, join, topic, private message, user settings, connect.
#include "client/dialogs.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Window.H>

#include <cstdio>
#include <cstring>

#include "client/actions.h"
#include "client/command.h"
#include "client/main_window.h"
#include "client/options.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "client/window_close.h"

// Builds the small dialogs and turns their input into commands, a new nick or a login. Dialogs
// with one input come from a table and share one path: the Ok callback puts a command prefix
// before the typed text and hands it to handle_command. These pointers refer to the newest dialog
// only, while callbacks find their own dialog through the widget that fired. Ok hides a dialog and
// keeps it allocated; Cancel clears the pointers to it and then deletes it.
Fl_Window *dialog_window;
Fl_Input *dialog_input;
Fl_Input *settings_nick_input;
Fl_Input *connect_server_input;
Fl_Input *connect_port_input;

// The command a single-input dialog builds: as long as a typed command line may be.
constexpr size_t DIALOG_COMMAND_SIZE = COMPOSED_COMMAND_SIZE;
// Each text of the Connect dialog is taken up to 255 characters.
constexpr size_t CONNECT_TEXT_SIZE = 256;
constexpr int ROW_HEIGHT = 25;
constexpr int BUTTON_WIDTH = 60;

namespace {

// One row describes a whole dialog. The label is drawn to the left of the input, so input_x has to
// leave room for it; ok serves both the Ok button and the Enter key.
struct SingleInputDialog {
    int kind;
    int width;
    const char *title;
    const char *label;
    int input_x;
    int input_width;
    Fl_Callback *ok;
    int cancel_x;
};

const SingleInputDialog single_input_dialogs[] = {
    {DIALOG_LIST_PATTERN, 300, "Please enter search pattern", "Pattern:", 70, 200,
     list_pattern_ok_cb, 230},
    {DIALOG_LIST_MIN_USERS, 300, "Please enter minimum number of users", "Min. nr:", 70, 200,
     list_min_users_ok_cb, 230},
    {DIALOG_JOIN, 300, "Please enter channel", "Channel:", 70, 200, join_ok_cb, 230},
    {DIALOG_TOPIC, 330, "Change topic", "New Topic:", 100, 200, topic_ok_cb, 230},
    {DIALOG_PRIVMSG, 700, "Please enter your private message", "Message:", 80, 600,
     privmsg_ok_cb, 90},
};

// Children of each dialog, in the order they are built.
constexpr int SINGLE_INPUT = 0;
// These indexes must follow the order in which the inputs are created, since input_of casts the
// child at that place to Fl_Input without checking it. A widget added ahead of the inputs would
// shift them.
constexpr int SETTINGS_NICK = 0;
constexpr int CONNECT_SERVER = 0;
constexpr int CONNECT_PORT = 1;

// Returns null for a kind without a row, such as DIALOG_USER_SETTINGS, which open_dialog handles
// before it looks here.
const SingleInputDialog *single_input_dialog(int kind)
{
    for (const SingleInputDialog &d : single_input_dialogs)
        if (d.kind == kind)
            return &d;
    return nullptr;
}

const char *initial_text(int kind)
{
    if (kind == DIALOG_JOIN)
        return "#";
    // The pointer belongs to topic_output; the dialog's input copies the text when its value is
    // set.
    if (kind == DIALOG_TOPIC && topic_output)
        return topic_output->value();
    return "";
}

// Escape and the frame's close reach the window's callback: both cancel the dialog.
Fl_Window *begin_dialog(int width, int height, const char *title)
{
    dialog_window = new Fl_Window(width, height, title);
    dialog_window->callback(dialog_cancel_cb);
    return dialog_window;
}

// Called after the inputs are created, which keeps them at the first child indexes.
void add_buttons(int y, Fl_Callback *ok, int cancel_x)
{
    Fl_Button *ok_button = new Fl_Button(10, y, BUTTON_WIDTH, ROW_HEIGHT, "Ok");
    ok_button->callback(ok);
    Fl_Button *cancel = new Fl_Button(cancel_x, y, BUTTON_WIDTH, ROW_HEIGHT, "Cancel");
    cancel->callback(dialog_cancel_cb);
}

void finish_dialog(Fl_Window *window)
{
    // Without end(), widgets created later would also land in this dialog.
    window->end();
    window->show();
}

void open_single_input_dialog(const SingleInputDialog &d)
{
    Fl_Window *window = begin_dialog(d.width, 105, d.title);
    dialog_input = new Fl_Input(d.input_x, 10, d.input_width, ROW_HEIGHT, d.label);
    // Enter runs the same callback as Ok. The widget passed is then the input instead of the
    // button, but both sit in the same window, so the lookup gives the same dialog.
    dialog_input->when(FL_WHEN_ENTER_KEY);
    dialog_input->callback(d.ok);
    dialog_input->value(initial_text(d.kind));
    add_buttons(70, d.ok, d.cancel_x);
    finish_dialog(window);
}

void open_user_settings_dialog()
{
    Fl_Window *window = begin_dialog(300, 155, "Please enter user settings");
    settings_nick_input = new Fl_Input(90, 10, 200, ROW_HEIGHT, "Nickname:");
    settings_nick_input->value(my_nick);
    // Shown only: registration puts the nick in the user-name and real-name fields.
    Fl_Input *user_name = new Fl_Input(90, 40, 200, ROW_HEIGHT, "Username:");
    user_name->value(my_nick);
    Fl_Input *real_name = new Fl_Input(90, 70, 200, ROW_HEIGHT, "Real name:");
    real_name->value("undisclosed");
    add_buttons(110, user_settings_ok_cb, 230);
    finish_dialog(window);
}

// The dialog a callback acts on is the one that holds its widget, or the dialog itself for
// Escape and the frame's close, so an older dialog's buttons never reach a newer one;
// without a widget it is the newest dialog.
Fl_Window *dialog_of(Fl_Widget *widget)
{
    if (widget == nullptr)
        return dialog_window;
    if (widget->window())
        return widget->window();
    return widget->as_window();
}

// The index is only meaningful for the kind of dialog the callback belongs to: in the Connect
// dialog 1 is the port, while in a single-input dialog it is the Ok button. The result is null
// when there is no widget and the newest dialog has been deleted.
Fl_Input *input_of(Fl_Widget *widget, int index, Fl_Input *newest)
{
    if (widget && widget->window())
        return static_cast<Fl_Input *>(widget->window()->child(index));
    return newest;
}

// The dialog is closing: no pointer may keep referring to its widgets.
void forget_dialog(Fl_Window *window)
{
    // Each pointer is compared before it is cleared, because it may already refer to a newer
    // dialog that stays open. Checking direct children is enough, as the inputs are not nested in
    // groups.
    if (dialog_window == window)
        dialog_window = nullptr;
    for (int i = 0; i < window->children(); i++) {
        Fl_Widget *child = window->child(i);
        if (dialog_input == child)
            dialog_input = nullptr;
        if (settings_nick_input == child)
            settings_nick_input = nullptr;
        if (connect_server_input == child)
            connect_server_input = nullptr;
        if (connect_port_input == child)
            connect_port_input = nullptr;
    }
}

// Every way a dialog closes ends here: Ok, Enter, Cancel, Escape and the frame's close.
void close_dialog(Fl_Window *window)
{
    if (window == nullptr)
        return;
    forget_dialog(window);
    close_window_for_good(window);
}

// The prefix stays whole; the typed text is cut to what the command can hold.
void run_dialog_command(Fl_Widget *widget, const char *prefix)
{
    Fl_Input *input = input_of(widget, SINGLE_INPUT, dialog_input);
    if (!input)
        return;  // no dialog left to act on
    char command[DIALOG_COMMAND_SIZE];
    str_copy(command, prefix, sizeof command);
    size_t used = strlen(command);
    str_copy(command + used, input->value(), sizeof command - used);
    handle_command(command);
    close_dialog(input->window());
}

}  // namespace

// An unknown kind opens nothing. The Connect dialog has two inputs and its own callback, so it
// does not pass through here.
void open_dialog(int kind)
{
    if (kind == DIALOG_USER_SETTINGS) {
        open_user_settings_dialog();
        return;
    }
    const SingleInputDialog *d = single_input_dialog(kind);
    if (d)
        open_single_input_dialog(*d);
}

void list_pattern_cb(Fl_Widget *, void *) { open_dialog(DIALOG_LIST_PATTERN); }
void list_min_users_cb(Fl_Widget *, void *) { open_dialog(DIALOG_LIST_MIN_USERS); }
void join_cb(Fl_Widget *, void *) { open_dialog(DIALOG_JOIN); }
void change_topic_cb(Fl_Widget *, void *) { open_dialog(DIALOG_TOPIC); }
void user_settings_cb(Fl_Widget *, void *) { open_dialog(DIALOG_USER_SETTINGS); }
void privmsg_cb(Fl_Widget *, void *) { open_dialog(DIALOG_PRIVMSG); }

void connect_dialog_cb(Fl_Widget *, void *)
{
    Fl_Window *window = begin_dialog(320, 125, "Enter server name and port");
    connect_server_input = new Fl_Input(110, 10, 200, ROW_HEIGHT, "Server name:");
    connect_port_input = new Fl_Input(110, 40, 200, ROW_HEIGHT, "Port:");
    connect_port_input->value("6667");
    add_buttons(90, connect_ok_cb, 250);
    finish_dialog(window);
}

void list_pattern_ok_cb(Fl_Widget *widget, void *) { run_dialog_command(widget, "/list #"); }
void list_min_users_ok_cb(Fl_Widget *widget, void *) { run_dialog_command(widget, "/list >"); }
void join_ok_cb(Fl_Widget *widget, void *) { run_dialog_command(widget, "/join "); }
// The dialog shows the topic without its colours: Ok without an edit would re-send it so.
void topic_ok_cb(Fl_Widget *widget, void *)
{
    Fl_Input *input = input_of(widget, SINGLE_INPUT, dialog_input);
    if (input && !input->changed()) {
        close_dialog(input->window());
        return;
    }
    run_dialog_command(widget, "/topic ");
}

void privmsg_ok_cb(Fl_Widget *widget, void *)
{
    char prefix[DIALOG_COMMAND_SIZE];
    // The nick is read when Ok is pressed, so a selection changed while the dialog was open
    // decides who gets the message. For bob the prefix "/msg bob " takes 9 characters and leaves
    // 90 for the text.
    snprintf(prefix, sizeof prefix, "/msg %s ", refresh_selected_nick());
    run_dialog_command(widget, prefix);
}

void user_settings_ok_cb(Fl_Widget *widget, void *)
{
    Fl_Input *nick = input_of(widget, SETTINGS_NICK, settings_nick_input);
    if (!nick)
        return;
    request_nick_change(nick->value());
    close_dialog(nick->window());
}

void connect_ok_cb(Fl_Widget *widget, void *)
{
    Fl_Input *server_input = input_of(widget, CONNECT_SERVER, connect_server_input);
    Fl_Input *port_input = input_of(widget, CONNECT_PORT, connect_port_input);
    if (!server_input || !port_input)
        return;
    char server[CONNECT_TEXT_SIZE];
    char port[CONNECT_TEXT_SIZE];
    str_copy(server, server_input->value(), sizeof server);
    str_copy(port, port_input->value(), sizeof port);
    // The dialog is gone before the connect runs the event loop: see login_later.
    close_dialog(server_input->window());
    if (server[0] != '\0')
        login_later(server, (unsigned short)str_to_int(port), my_nick);
}

void dialog_cancel_cb(Fl_Widget *widget, void *)
{
    close_dialog(dialog_of(widget));
}
