#!/bin/bash
# Runs a command in a private network and process namespace with only loopback up,
# so port 6667 is free and nothing leaves the machine; every process ends with it.
# Root enters them directly; a normal user through a user namespace in which it is root
# (ip may bring lo up there; the rig then starts ngircd as a non-root id of a nested one).
set -u
inside='ip link set lo up && exec "$@"'
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --net --pid --mount-proc --fork --kill-child bash -c "$inside" in_netns "$@"
fi
if ! refused=$(unshare --map-root-user --net true 2>&1); then
  echo "in_netns: this kernel refuses user namespaces to user $(id -un) (${refused//$'\n'/ }):" \
    "run the end-to-end tests as root, or allow them (sysctl kernel.unprivileged_userns_clone=1" \
    "and user.max_user_namespaces above 0)" >&2
  exit 1
fi
exec unshare --map-root-user --net --pid --mount-proc --fork --kill-child bash -c "$inside" in_netns "$@"
