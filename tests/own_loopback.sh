#!/bin/sh
# Run as `unshare --net tests/own_loopback.sh COMMAND...`: brings up the
# loopback interface of the new network namespace, then runs the command in
# it, which thus has a 127.0.0.1 of its own.
PATH="$PATH:/usr/sbin:/sbin"
ip link set lo up || exit 1
exec "$@"
