#!/usr/bin/env bash
# Online play over a delayed, lossy link: a host and a joiner of net_bench in two network
# namespaces of their own, joined through two vde_switch hubs and a wirefilter that delays both
# directions, with nftables dropping a share of the joiner's packets both ways. Needs root.
#   net_links.sh BUILD-DIR [DELAY-MS [JITTER-MS [LOSS-PERCENT [SECONDS]]]]
# Everything it makes carries this script's PID in its name and is removed on exit; the
# addresses (192.0.2.1 and .2) exist only inside the two namespaces.
set -euo pipefail
build=$(cd "$1" && pwd)
delay=${2:-25}
jitter=${3:-0}
loss=${4:-0}
seconds=${5:-30}
id=$$
host=tvh$id
join=tvj$id
work=$(mktemp -d)
filter=
cleanup() {
  # The filter runs in a session of its own (sleep | wirefilter under sh): end the whole group,
  # or wirefilter outlives its sockets and spins on them.
  [[ -n "$filter" ]] && kill -- -"$filter" 2>/dev/null || true
  for pidfile in "$work"/*.pid; do [[ -f "$pidfile" ]] && kill "$(cat "$pidfile")" 2>/dev/null || true; done
  ip netns del "$host" 2>/dev/null || true
  ip netns del "$join" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ip netns add "$host"
ip netns add "$join"
ip netns exec "$host" ip tuntap add tap0 mode tap
ip netns exec "$join" ip tuntap add tap0 mode tap
ip netns exec "$host" vde_switch --daemon --hub --tap tap0 --sock "$work/host.sw" \
  --pidfile "$work/host.pid" </dev/null >"$work/host.log" 2>&1
ip netns exec "$join" vde_switch --daemon --hub --tap tap0 --sock "$work/join.sw" \
  --pidfile "$work/join.pid" </dev/null >"$work/join.log" 2>&1
sleep 0.5
wire=$delay
[[ "$jitter" != 0 ]] && wire=$delay+$jitter
setsid sh -c "sleep infinity | wirefilter -v $work/host.sw:$work/join.sw -d $wire" \
  </dev/null >"$work/wire.log" 2>&1 &
filter=$!
ip netns exec "$host" ip addr add 192.0.2.1/24 dev tap0
ip netns exec "$join" ip addr add 192.0.2.2/24 dev tap0
for ns in "$host" "$join"; do
  ip netns exec "$ns" ip link set tap0 up
  ip netns exec "$ns" ip link set lo up
done
if [[ "$loss" != 0 ]]; then
  ip netns exec "$join" nft add table inet loss
  ip netns exec "$join" nft add chain inet loss in '{ type filter hook input priority 0; }'
  ip netns exec "$join" nft add chain inet loss out '{ type filter hook output priority 0; }'
  ip netns exec "$join" nft add rule inet loss in ip saddr 192.0.2.1 numgen random mod 100 '<' "$loss" drop
  ip netns exec "$join" nft add rule inet loss out ip daddr 192.0.2.1 numgen random mod 100 '<' "$loss" drop
fi
sleep 1
echo "delay ${delay} ms (jitter ${jitter}) each way, loss ${loss} % each way, ${seconds} s"
timeout $((seconds + 90)) ip netns exec "$host" "$build/bench/net_bench" host 26420 1 "$seconds" &
hostrun=$!
sleep 0.5
timeout $((seconds + 90)) ip netns exec "$join" "$build/bench/net_bench" join 192.0.2.1 26420 "$seconds" || true
wait "$hostrun" || true
