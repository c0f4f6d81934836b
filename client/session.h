// What the client forgets when a connection ends or a new one starts.
#pragma once

// Called by the connection when it ends, and by login before a new one starts.
void session_reset();
