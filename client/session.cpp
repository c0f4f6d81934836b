// What the client forgets when a connection ends or a new one starts.
#include "client/session.h"

#include <FL/Fl_Multiline_Output.H>

#include "client/chat_view.h"
#include "client/main_window.h"
#include "client/message_split.h"
#include "client/nick_list.h"
#include "client/private_prompt.h"
#include "colour_lines/ansi_browser.h"

// The channels of the old connection are not joined on the new one: typing must not reach
// them, and a prompt must not answer someone of the old connection.
void session_reset()
{
    drop_waiting_prompt();
    own_user_host[0] = '\0';
    current_channel[0] = '\0';
    join_pending = 0;
    if (nick_list != nullptr) {
        nick_list->clear();
        nick_list->refresh();
    }
    if (topic_output != nullptr)
        topic_output->value("");
    if (channel_browser != nullptr)
        while (channel_browser->size() > 1)
            channel_browser->remove(channel_browser->size());
}
