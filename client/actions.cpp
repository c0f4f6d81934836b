// The menu and button actions: WHOIS, CTCP, operator commands, list, leave, format, exit.
#include "client/actions.h"

#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Widget.H>

#include <cstdio>

#include "client/channel_state.h"
#include "client/chat_view.h"
#include "client/command.h"
#include "client/display_shutdown.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/server_connection.h"

// Turns menu and button clicks into protocol lines or changes of the view flags. Actions on a user
// first copy the list's selection into the shared selected_nick, then send a line directly or go
// through handle_command as if the user had typed it. The format actions only set flags, which the
// chat view reads later.
const char exit_command[] = "/quit : using IRC-client Tollix 1.0 with DOS ";

// The "/ctcp" command line of the CTCP actions: "/ctcp ", the nick, a blank and the request.
constexpr size_t CTCP_COMMAND_SIZE = NICK_SIZE + 32;

// Returns the shared buffer itself, so the next call overwrites the text a caller still holds.
const char *refresh_selected_nick()
{
    if (nick_list)
        nick_list->get_selected(selected_nick);
    else
        selected_nick[0] = '\0';
    return selected_nick;
}

// The "/ctcp " command splits this at the blank again: with bob selected, VERSION goes out as a
// PRIVMSG to bob with \x01 on both sides of the word.
static void ctcp_request(const char *request)
{
    char command[CTCP_COMMAND_SIZE];
    snprintf(command, sizeof command, "/ctcp %s %s", refresh_selected_nick(), request);
    handle_command(command);
}

// The operator commands name the channel in view; without one they send nothing. Without a
// connection the line only reaches the traffic log.
static void send_mode(const char *change)
{
    if (!report_if_offline() && !require_channel())
        return;
    const char *nick = refresh_selected_nick();
    irc_connection.send("MODE %s %s %s\n", current_channel, change, nick);
}

// Keeps exactly one flag set. The size changes when the next chat line is added, as add_chat_line
// applies the flags.
static void set_font_flags(int large, int medium, int small)
{
    font_large = large;
    font_medium = medium;
    font_small = small;
}

// The toolkit flips the check mark before the action runs; setting it from the flag
// keeps the two equal whatever called the action.
static void show_mixed_view_mark()
{
    for (Fl_Menu_Item &item : main_menu) {
        // Finds the item by its callback, so the menu can be reordered freely.
        if (item.callback_ != mixed_view_cb)
            continue;
        if (mixed_view)
            item.set();
        else
            item.clear();
    }
}

void whois_cb(Fl_Widget *, void *)
{
    report_if_offline();
    irc_connection.send("WHOIS %s \n", refresh_selected_nick());
}

void ctcp_version_cb(Fl_Widget *, void *) { ctcp_request("VERSION"); }
void ctcp_time_cb(Fl_Widget *, void *) { ctcp_request("TIME"); }

void kick_cb(Fl_Widget *, void *)
{
    if (!report_if_offline() && !require_channel())
        return;
    const char *nick = refresh_selected_nick();
    irc_connection.send("KICK %s %s\n", current_channel, nick);
}

void ban_cb(Fl_Widget *, void *) { send_mode("+b"); }
void unban_cb(Fl_Widget *, void *) { send_mode("-b"); }
void op_cb(Fl_Widget *, void *) { send_mode("+o"); }
void deop_cb(Fl_Widget *, void *) { send_mode("-o"); }
void voice_cb(Fl_Widget *, void *) { send_mode("+v"); }
void devoice_cb(Fl_Widget *, void *) { send_mode("-v"); }

void list_all_cb(Fl_Widget *, void *)
{
    report_if_offline();
    irc_connection.send("LIST\n");
}
void leave_cb(Fl_Widget *, void *) { handle_command("/part"); }

void font_large_cb(Fl_Widget *, void *) { set_font_flags(1, 0, 0); }
void font_medium_cb(Fl_Widget *, void *) { set_font_flags(0, 1, 0); }
void font_small_cb(Fl_Widget *, void *) { set_font_flags(0, 0, 1); }

void mixed_view_cb(Fl_Widget *, void *)
{
    // Lines already in the view stay as they are until filter_chat_view next runs, on a channel
    // selection or a join.
    mixed_view = !mixed_view;
    show_mixed_view_mark();
}

void exit_cb(Fl_Widget *, void *)
{
    // The quit line needs the connection still open, so it goes before disconnect;
    // display_shutdown comes last because this function must not return.
    handle_command(exit_command);
    irc_connection.disconnect();
    display_shutdown();
}
