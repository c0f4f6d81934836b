// The menu and button actions: WHOIS, CTCP, operator commands, list, leave, format, exit.
#include "client/actions.h"

#include <FL/Fl_Widget.H>

void whois_cb(Fl_Widget *, void *) {}
void ctcp_version_cb(Fl_Widget *, void *) {}
void ctcp_time_cb(Fl_Widget *, void *) {}
void kick_cb(Fl_Widget *, void *) {}
void ban_cb(Fl_Widget *, void *) {}
void unban_cb(Fl_Widget *, void *) {}
void op_cb(Fl_Widget *, void *) {}
void deop_cb(Fl_Widget *, void *) {}
void voice_cb(Fl_Widget *, void *) {}
void devoice_cb(Fl_Widget *, void *) {}
void list_all_cb(Fl_Widget *, void *) {}
void leave_cb(Fl_Widget *, void *) {}
void font_large_cb(Fl_Widget *, void *) {}
void font_medium_cb(Fl_Widget *, void *) {}
void font_small_cb(Fl_Widget *, void *) {}
void mixed_view_cb(Fl_Widget *, void *) {}
void exit_cb(Fl_Widget *, void *) {}
