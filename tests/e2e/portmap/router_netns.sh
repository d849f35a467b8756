#!/usr/bin/env bash
# The port mapping test's three network namespaces, made and removed by the test (as root):
#   home      192.0.2.10/24, the host's game; its default route is the router
#   router    192.0.2.1/24 inside, 198.51.100.1/24 outside; nftables masquerades the home
#             network and Debian's miniupnpd (NAT-PMP/PCP and UPnP IGD) maps ports in it
#   internet  198.51.100.2/24 (and .3 for STUN), the joiner, with no route to the home network: it reaches only
#             the router's outside address. coturn answers STUN here, as a provider's server
#             would: miniupnpd refuses to map ports on an outside address in a documentation
#             range until STUN shows it reachable one to one.
# Only documentation ranges are used, and only inside the namespaces.
#
# router_netns.sh TAG up DIR [ALLOWED [upnp]]
#                                        make the namespaces TAG-home, TAG-rtr, TAG-net, write
#                                        DIR/miniupnpd.conf (external ports ALLOWED, by default
#                                        1024-65535; with "upnp" NAT-PMP/PCP is off) and start
#                                        coturn and miniupnpd
# router_netns.sh TAG stop-router DIR    stop miniupnpd (its rules go with it)
# router_netns.sh TAG rules              the router's forwarding rules (what miniupnpd mapped)
# router_netns.sh TAG down DIR           stop everything started here and remove the namespaces
# Every process it starts is one it stops again by the pid it wrote in DIR.
set -u

tag=$1
home=$tag-home rtr=$tag-rtr net=$tag-net

stop_pid() {
  local file=$1
  [ -f "$file" ] || return 0
  local pid
  pid=$(cat "$file")
  rm -f "$file"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
}

start_miniupnpd() {
  local dir=$1 ready="Listening for NAT-PMP"
  grep -q "enable_natpmp=no" "$dir/miniupnpd.conf" && ready="HTTP listening on port"
  ip netns exec "$rtr" /usr/sbin/miniupnpd -f "$dir/miniupnpd.conf" -P "$dir/miniupnpd.pid.self" -d >"$dir/miniupnpd.log" 2>&1 &
  echo $! >"$dir/miniupnpd.pid"
  # Ready once it listens for NAT-PMP (or UPnP's HTTP, without NAT-PMP), after STUN found its
  # outside address (6 s at most).
  for _ in $(seq 300); do
    grep -q "$ready" "$dir/miniupnpd.log" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "miniupnpd did not start:" >&2
  cat "$dir/miniupnpd.log" >&2
  return 1
}

case "$2" in
  up)
    dir=$3 allowed=${4:-1024-65535} natpmp=yes
    [ "${5:-}" = upnp ] && natpmp=no
    for ns in "$home" "$rtr" "$net"; do ip netns add "$ns" || exit 1; ip -n "$ns" link set lo up; done
    ip link add "$tag-h" netns "$home" type veth peer name "$tag-ri" netns "$rtr" || exit 1
    ip link add "$tag-ro" netns "$rtr" type veth peer name "$tag-n" netns "$net" || exit 1
    ip -n "$home" addr add 192.0.2.10/24 dev "$tag-h"
    ip -n "$rtr" addr add 192.0.2.1/24 dev "$tag-ri"
    ip -n "$rtr" addr add 198.51.100.1/24 dev "$tag-ro"
    ip -n "$net" addr add 198.51.100.2/24 dev "$tag-n"
    # STUN's second address, from which it answers a request to change address (RFC 5780).
    ip -n "$net" addr add 198.51.100.3/24 dev "$tag-n"
    ip -n "$home" link set "$tag-h" up
    ip -n "$rtr" link set "$tag-ri" up
    ip -n "$rtr" link set "$tag-ro" up
    ip -n "$net" link set "$tag-n" up
    ip -n "$home" route add default via 192.0.2.1
    # UPnP's discovery is multicast: the home network's route for it.
    ip -n "$home" route add 239.0.0.0/8 dev "$tag-h"
    ip netns exec "$rtr" sysctl -qw net.ipv4.ip_forward=1
    # The chains miniupnpd fills, and the masquerade of the home network.
    ip netns exec "$rtr" nft -f - <<NFT || exit 1
table inet $tag {
    chain forward { type filter hook forward priority 0; policy accept; jump miniupnpd; }
    chain miniupnpd { }
    chain prerouting { type nat hook prerouting priority -100; policy accept; jump prerouting_miniupnpd; }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        jump postrouting_miniupnpd
        oifname "$tag-ro" ip saddr 192.0.2.0/24 masquerade
    }
    chain prerouting_miniupnpd { }
    chain postrouting_miniupnpd { }
}
NFT
    cat >"$dir/miniupnpd.conf" <<CONF
ext_ifname=$tag-ro
listening_ip=$tag-ri
enable_natpmp=$natpmp
enable_upnp=yes
secure_mode=yes
system_uptime=yes
ext_perform_stun=yes
ext_stun_host=198.51.100.2
ext_stun_port=3478
upnp_table_name=$tag
upnp_nat_table_name=$tag
upnp_forward_chain=miniupnpd
upnp_nat_chain=prerouting_miniupnpd
upnp_nat_postrouting_chain=postrouting_miniupnpd
lease_file=$dir/miniupnpd.leases
uuid=6a1f7c2e-0d3b-4c55-9e61-2f1e0b7a9c10
allow $allowed 192.0.2.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
    ip netns exec "$net" /usr/bin/turnserver -n --stun-only --no-cli --no-tls --no-dtls \
      --listening-ip=198.51.100.2 --listening-ip=198.51.100.3 --listening-port=3478 \
      --alt-listening-port=3479 --db="$dir/turndb" --pidfile="$dir/coturn.pid.self" \
      --log-file=stdout >"$dir/coturn.log" 2>&1 &
    echo $! >"$dir/coturn.pid"
    for _ in $(seq 100); do
      ip netns exec "$net" ss -uln | grep -q "198.51.100.2:3478" && break
      sleep 0.05
    done
    start_miniupnpd "$dir"
    ;;
  start-router) start_miniupnpd "$3" ;;
  stop-router) stop_pid "$3/miniupnpd.pid" ;;
  rules) ip netns exec "$rtr" nft list chain inet "$tag" prerouting_miniupnpd ;;
  down)
    dir=$3
    stop_pid "$dir/miniupnpd.pid"
    stop_pid "$dir/coturn.pid"
    for ns in "$home" "$rtr" "$net"; do ip netns del "$ns" 2>/dev/null; done
    ;;
  *)
    echo "usage: router_netns.sh TAG up|start-router|stop-router|rules|down ..." >&2
    exit 2
    ;;
esac
