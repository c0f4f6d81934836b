// Which channel the client is in: a join under way, leaving the channel in view, the channel list.
#include "client/channel_state.h"

#include <FL/Fl_Multiline_Output.H>

#include <cstring>

#include "client/ascii_fold.h"
#include "client/chat_view.h"
#include "client/main_window.h"
#include "client/nick_list.h"
#include "client/server_connection.h"
#include "client/str_copy.h"
#include "colour_lines/ansi_browser.h"

// The channel in view before the join under way, restored when the server refuses it.
static char channel_before_join[CHANNEL_SIZE];

bool in_a_channel()
{
    return current_channel[0] != '\0' && strcmp(current_channel, SERVER_CHANNEL) != 0;
}

bool require_channel()
{
    if (in_a_channel())
        return true;
    add_chat_line("You are not logged into any channel.");
    return false;
}

void file_in_front()
{
    // add_chat_line empties line_channel after each line, so this has to be called again before
    // every line meant for the front. An empty current_channel files the line under the server
    // view.
    str_copy(line_channel, current_channel, sizeof line_channel);
}

void show_in_front(const char *text)
{
    file_in_front();
    add_chat_line(text);
}

bool report_if_offline()
{
    if (irc_connection.connected())
        return false;
    // The caller decides whether to go on; this only adds the line and answers true for offline.
    show_in_front("Not connected to a server.");
    return true;
}

void show_topic(const char *topic)
{
    // The buffer must start as an empty string, because strip_color_codes appends to the text it
    // already holds.
    char plain[RECEIVE_BUFFER_SIZE] = "";
    strip_color_codes(topic, plain, sizeof plain);
    topic_output->value(plain);
}

bool is_current_channel(const char *name)
{
    // Without the first test an empty name would count as the current channel while none is in
    // view.
    return current_channel[0] != '\0' && ascii_equal_folded(name, current_channel);
}

void begin_join(const char *argument)
{
    // The old name has to be saved before current_channel is overwritten below; join_failed puts
    // it back.
    str_copy(channel_before_join, current_channel, sizeof channel_before_join);
    join_pending = 1;
    // For "#a,#b key" strcspn gives 2, so "#a" becomes current and the rest is ignored here.
    str_copy_n(current_channel, argument, strcspn(argument, " ,"), sizeof current_channel);
}

bool is_pending_join(const char *name)
{
    // While a join is pending, current_channel already holds the requested name, so comparing with
    // it is enough.
    return join_pending == 1 && is_current_channel(name);
}

void join_failed()
{
    join_pending = 0;
    // The name is restored first, since the filter call below reads it to bring back the old
    // channel's lines.
    str_copy(current_channel, channel_before_join, sizeof current_channel);
    filter_chat_view(current_channel);
}

void clear_users_and_topic()
{
    // Each widget is tested by itself, so this can run before a window exists.
    if (nick_list != nullptr) {
        nick_list->clear();
        nick_list->refresh();
    }
    if (topic_output != nullptr)
        topic_output->value("");
}

void leave_current_channel()
{
    // Only the name, users and topic go; the chat view keeps its present filter until
    // filter_chat_view is next called.
    current_channel[0] = '\0';
    clear_users_and_topic();
}

int channel_list_find(const char *name)
{
    // Browser lines count from 1, which leaves 0 free to mean not found.
    for (int line = 1; line <= channel_browser->size(); line++)
        if (ascii_equal_folded(channel_browser->text(line), name))
            return line;
    return 0;
}

void channel_list_show(const char *name)
{
    int line = channel_list_find(name);
    if (line == 0) {
        channel_browser->add(name, nullptr);
        // The new entry goes to the end, so the size is its line number.
        line = channel_browser->size();
    }
    channel_browser->select(line, 1);
    channel_browser->make_visible(line);
}

void channel_list_remove(const char *name)
{
    int line = channel_list_find(name);
    // One test covers two cases: 0, when the name is not listed, and 1, the server view's line,
    // which must stay.
    if (line > 1)
        channel_browser->remove(line);
}
