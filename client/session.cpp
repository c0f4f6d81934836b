// What the client forgets when a connection ends or a new one starts.
#include "client/session.h"

#include "client/private_prompt.h"

void session_reset()
{
    drop_waiting_prompt();
}
