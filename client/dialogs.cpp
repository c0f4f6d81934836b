// The small dialogs: channel search, join, topic, private message, user settings, connect.
#include "client/dialogs.h"

#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>

Fl_Window *dialog_window;
Fl_Input *dialog_input;
Fl_Input *settings_nick_input;
Fl_Input *connect_server_input;
Fl_Input *connect_port_input;

void open_dialog(int) {}

void list_pattern_cb(Fl_Widget *, void *) { open_dialog(21); }
void list_min_users_cb(Fl_Widget *, void *) { open_dialog(22); }
void join_cb(Fl_Widget *, void *) { open_dialog(30); }
void change_topic_cb(Fl_Widget *, void *) { open_dialog(31); }
void user_settings_cb(Fl_Widget *, void *) { open_dialog(41); }
void privmsg_cb(Fl_Widget *, void *) { open_dialog(51); }
void connect_dialog_cb(Fl_Widget *, void *) {}

void list_pattern_ok_cb(Fl_Widget *, void *) {}
void list_min_users_ok_cb(Fl_Widget *, void *) {}
void join_ok_cb(Fl_Widget *, void *) {}
void topic_ok_cb(Fl_Widget *, void *) {}
void privmsg_ok_cb(Fl_Widget *, void *) {}
void user_settings_ok_cb(Fl_Widget *, void *) {}
void connect_ok_cb(Fl_Widget *, void *) {}
void dialog_cancel_cb(Fl_Widget *, void *) {}
