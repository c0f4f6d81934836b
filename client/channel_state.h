// Which channel the client is in: a join under way, leaving the channel in view, the channel list.
#pragma once

// A channel is in view that the client can speak in: not none, not the server view.
bool in_a_channel();
// When no channel is in view, shows "You are not logged into any channel." and returns false.
bool require_channel();
// The next chat line goes to the view in front of the user: the channel in view, else the
// server view; it is shown whatever the view's filter.
void file_in_front();
// text as a chat line in the view in front of the user.
void show_in_front(const char *text);
// Without a connection, shows "Not connected to a server." in front and returns true.
bool report_if_offline();

// name is the channel in view, the letters A-Z folded.
bool is_current_channel(const char *name);

// "/join": the first word of what was typed, up to a blank or a comma (a key may follow),
// becomes the channel in view; the one before it is kept until the join completes or fails.
void begin_join(const char *argument);
// The join under way is for this channel.
bool is_pending_join(const char *name);
// The server refused the join under way: the channel before it is in view again.
void join_failed();

// The topic line shows a topic as plain text: the line cannot draw colour codes.
void show_topic(const char *topic);

// The user list (records and widget) and the topic line emptied; nothing without a window.
void clear_users_and_topic();
// The client has left the channel in view: no current channel, no users, no topic.
void leave_current_channel();

// The channel list holds the server view on line 1 and the joined channels below it.
// The line that holds name (A-Z folded), or 0.
int channel_list_find(const char *name);
// Adds name when it is not listed; either way its line is selected and scrolled into view.
void channel_list_show(const char *name);
// Removes the line that holds name; never the server view's line.
void channel_list_remove(const char *name);
