#!/bin/bash
# Runs a command in a private network and process namespace with only loopback up,
# so port 6667 is free and nothing leaves the machine; every process ends with it.
set -u
exec unshare --net --pid --mount-proc --fork --kill-child bash -c 'ip link set lo up && exec "$@"' in_netns "$@"
