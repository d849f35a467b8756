#!/usr/bin/env bash
# The time from hosting to a join code to show, against Debian's miniupnpd in network namespaces
# (tests/e2e/portmap/router_netns.sh, the end-to-end test's): median of ROUNDS (20) runs of
# portmap_bench in the home namespace. Needs root; run it under flock /tmp/tavrin-netns.lock.
#   portmap_bench.sh BUILD-DIR [ROUNDS [upnp]]
# With "upnp" the router speaks UPnP IGD alone (its NAT-PMP/PCP off): the slower protocol's time.
# The namespaces carry this script's PID; the daemons it starts and the namespaces go on exit.
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-20}
protocols=${3:-}
script="$(dirname "$0")/../tests/e2e/portmap/router_netns.sh"
tag=pmb$$
dir=$(mktemp -d)
trap 'bash "$script" "$tag" down "$dir"; rm -rf "$dir"' EXIT
bash "$script" "$tag" up "$dir" 1024-65535 "$protocols"
ip netns exec "$tag-home" "$build/bench/portmap_bench" "$rounds" 26420 2>/dev/null
