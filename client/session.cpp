// What the client forgets when a connection ends or a new one starts.
#include "client/session.h"

#include "client/channel_state.h"
#include "client/chat_view.h"
#include "client/main_window.h"
#include "client/message_split.h"
#include "client/private_prompt.h"
#include "colour_lines/ansi_browser.h"

// The channels of the old connection are not joined on the new one: typing must not reach
// them, and a prompt must not answer someone of the old connection.
void session_reset()
{
    drop_waiting_prompt();
    own_user_host[0] = '\0';
    join_pending = 0;
    leave_current_channel();
    if (channel_browser != nullptr)
        while (channel_browser->size() > 1)
            channel_browser->remove(channel_browser->size());
}
