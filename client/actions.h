// The menu and button actions: WHOIS, CTCP, operator commands, list, leave, format, exit.
#pragma once

class Fl_Widget;

// The quit line of Exit, passed to handle_command.
extern const char exit_command[];

// Fills selected_nick with the user list's selected nick ("" when none) and returns it.
const char *refresh_selected_nick();

void whois_cb(Fl_Widget *widget, void *data);
void ctcp_version_cb(Fl_Widget *widget, void *data);
void ctcp_time_cb(Fl_Widget *widget, void *data);
void kick_cb(Fl_Widget *widget, void *data);
void ban_cb(Fl_Widget *widget, void *data);
void unban_cb(Fl_Widget *widget, void *data);
void op_cb(Fl_Widget *widget, void *data);
void deop_cb(Fl_Widget *widget, void *data);
void voice_cb(Fl_Widget *widget, void *data);
void devoice_cb(Fl_Widget *widget, void *data);
void list_all_cb(Fl_Widget *widget, void *data);
void leave_cb(Fl_Widget *widget, void *data);
void font_large_cb(Fl_Widget *widget, void *data);
void font_medium_cb(Fl_Widget *widget, void *data);
void font_small_cb(Fl_Widget *widget, void *data);
void mixed_view_cb(Fl_Widget *widget, void *data);
[[noreturn]] void exit_cb(Fl_Widget *widget, void *data);
