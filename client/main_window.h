// The main window: menu bar, topic line, chat view, command line, user list, buttons, channel list.
#pragma once

#include <FL/Fl_Menu_Item.H>

class AnsiBrowser;
class ChatView;
class Fl_Button;
class Fl_Double_Window;
class Fl_Input;
class Fl_Menu_Bar;
class Fl_Multiline_Output;
class Fl_Widget;

extern Fl_Double_Window *main_window;
extern Fl_Menu_Bar *menu_bar;
extern Fl_Multiline_Output *topic_output;
extern ChatView *chat_browser;
extern Fl_Input *command_input;
extern AnsiBrowser *user_browser;
extern Fl_Button *whois_button;
extern Fl_Button *privmsg_button;
extern AnsiBrowser *channel_browser;

constexpr int MAIN_MENU_SIZE = 33;
extern Fl_Menu_Item main_menu[MAIN_MENU_SIZE];
extern int chat_column_widths[];

// The toolkit calls a window's callback for Escape (as a shortcut) and for its frame's
// close. Escape does nothing here, so no key ends the session; the frame's close hides the
// window, and the event loop ends once no window of the client is shown.
void main_window_cb(Fl_Widget *widget, void *data);

// Creates the window and its widgets in order, ends its group; does not show it.
void main_window_build();
