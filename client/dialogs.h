// The small dialogs: channel search, join, topic, private message, user settings, connect.
#pragma once

// The main window's menu entries and its PrivMSG button enter here through callbacks of FLTK's
// signature, with a toolkit event as the usual start. open_dialog picks what to build by kind, so
// each kind constant must keep a distinct value. The kinds cover list, join, topic, settings and
// private message; the connect dialog has no constant here and brings its own server and port
// fields. The widget pointers are globals, so one callback can read what another created.
class Fl_Input;
class Fl_Widget;
class Fl_Window;

extern Fl_Window *dialog_window;
extern Fl_Input *dialog_input;
extern Fl_Input *settings_nick_input;
extern Fl_Input *connect_server_input;
extern Fl_Input *connect_port_input;

// The kinds of open_dialog; any other kind builds nothing.
constexpr int DIALOG_LIST_PATTERN = 21;
constexpr int DIALOG_LIST_MIN_USERS = 22;
constexpr int DIALOG_JOIN = 30;
constexpr int DIALOG_TOPIC = 31;
constexpr int DIALOG_USER_SETTINGS = 41;
constexpr int DIALOG_PRIVMSG = 51;

void open_dialog(int kind);

void list_pattern_cb(Fl_Widget *widget, void *data);
void list_min_users_cb(Fl_Widget *widget, void *data);
void join_cb(Fl_Widget *widget, void *data);
void change_topic_cb(Fl_Widget *widget, void *data);
void user_settings_cb(Fl_Widget *widget, void *data);
void privmsg_cb(Fl_Widget *widget, void *data);
void connect_dialog_cb(Fl_Widget *widget, void *data);

void list_pattern_ok_cb(Fl_Widget *widget, void *data);
void list_min_users_ok_cb(Fl_Widget *widget, void *data);
void join_ok_cb(Fl_Widget *widget, void *data);
void topic_ok_cb(Fl_Widget *widget, void *data);
void privmsg_ok_cb(Fl_Widget *widget, void *data);
void user_settings_ok_cb(Fl_Widget *widget, void *data);
void connect_ok_cb(Fl_Widget *widget, void *data);
void dialog_cancel_cb(Fl_Widget *widget, void *data);
