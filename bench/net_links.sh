#!/usr/bin/env bash
# Online play over a delayed, lossy link: a host and a joiner of net_bench in two network
# namespaces of their own, joined by scripts/netns_links.sh through a wirefilter that delays both
# directions, with nftables dropping a share of the packets each way. Needs root.
#   net_links.sh BUILD-DIR [DELAY-MS [JITTER-MS [LOSS-PERCENT [SECONDS [MODE]]]]]
# MODE is lockstep (the default) or rollback; bench/rollback_links.sh compares the two with two
# joiners.
# The namespaces and links carry this script's PID in their names and are removed on exit; the
# addresses (192.0.2.1 and .2) exist only inside the two namespaces.
set -euo pipefail
build=$(cd "$1" && pwd)
links="$(dirname "$0")/../scripts/netns_links.sh"
delay=${2:-25}
jitter=${3:-0}
loss=${4:-0}
seconds=${5:-30}
mode=${6:-lockstep}
tag=b$$
trap 'bash "$links" down "$tag"' EXIT
bash "$links" up "$tag" 2 "$delay" "$jitter" "$loss" $$
host=tv${tag}n0
join=tv${tag}n1
echo "delay ${delay} ms (jitter ${jitter}) each way, loss ${loss} % each way, ${seconds} s, ${mode}"
timeout $((seconds * 4 + 90)) ip netns exec "$host" "$build/bench/net_bench" "$mode" host 26420 1 "$seconds" &
hostrun=$!
sleep 0.5
timeout $((seconds * 4 + 90)) ip netns exec "$join" "$build/bench/net_bench" join 192.0.2.1 26420 "$seconds" || true
wait "$hostrun" || true
