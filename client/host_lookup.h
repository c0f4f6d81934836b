// The name lookup of a connect, run in a child process so that the event loop goes on.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

// A lookup under way: the child that asks the resolver, and the pipe it answers on.
struct HostLookup {
    pid_t child = 0;
    int answer = -1;  // readable once the child wrote the address or ended without one
};

// Starts looking up host's IPv4 address. False when no child could be started; then
// nothing is left open.
bool host_lookup_start(HostLookup &lookup, const char *host);
// Takes the answer once lookup.answer is readable and ends the lookup: true with the
// host's first IPv4 address in address, false when the name did not resolve.
bool host_lookup_finish(HostLookup &lookup, in_addr *address);
// Ends a lookup whose answer is no longer wanted: the child is killed and reaped at once.
// Does nothing when no lookup is under way.
void host_lookup_cancel(HostLookup &lookup);
