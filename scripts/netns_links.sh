#!/usr/bin/env bash
# Delayed, lossy links between network namespaces of this machine, for the online-play tests and
# benchmarks. Needs root, iproute2, vde-switch, vde-wirefilter and nftables.
#   netns_links.sh up TAG COUNT DELAY-MS JITTER-MS LOSS-PERCENT [OWNER-PID]
#   netns_links.sh down TAG
# "up" makes the namespaces tv<TAG>n0 ... tv<TAG>n<COUNT-1>. Machine 0 (192.0.2.1) sits on a
# vde_switch hub; every other machine k (192.0.2.<k+1>) has a hub of its own, joined to machine
# 0's through a wirefilter that delays both directions by DELAY +- JITTER ms, and nftables drops
# LOSS % of the packets between it and machine 0, each way. The addresses exist only inside the
# namespaces. What it starts is recorded in /run/tavrin-links/<TAG>/, a directory only root can
# write (made with mode 700 and checked to be root's own before anything in it is believed);
# "down" ends the wirefilters' whole process groups, the switches and anything else still
# running in the namespaces, and deletes the namespaces (their taps go with them). It only ever
# kills from files in that directory, written by root, holding one process id above 1. OWNER-PID (the caller's
# parent unless given) is the process the links serve: a watcher takes them down when it ends
# without a "down"; "up" also first takes down what owners no longer running left behind, and
# takes down what it made itself when a step fails.
set -euo pipefail

netns_prefix=tv
# TAVRIN_LINKS_STATE moves the state directory, for the script's own test; it is checked the same.
state_base=${TAVRIN_LINKS_STATE:-/run/tavrin-links}
state_root=$state_base/

usage() {
  echo "usage: netns_links.sh up TAG COUNT DELAY-MS JITTER-MS LOSS-PERCENT [OWNER-PID] | down TAG" >&2
  exit 2
}

# A directory that only root can change: root's own, a real directory (no link), writable by
# nobody else. Whatever a state directory holds is believed only when it and its parent are so.
root_only() {
  local path=$1
  [[ -d "$path" && ! -L "$path" ]] || return 1
  [[ "$(stat -c '%u' -- "$path")" == 0 ]] || return 1
  (( ($(stat -c '%#a' -- "$path") & 022) == 0 ))
}

# Makes the state directory's parent, or refuses one that someone else could have made.
make_state_base() {
  if [[ ! -e "$state_base" && ! -L "$state_base" ]]; then
    mkdir -m 700 -- "$state_base" 2>/dev/null || true
  fi
  root_only "$state_base" || {
    echo "netns_links.sh: $state_base is not a directory only root can write; not using it" >&2
    exit 1
  }
}

# The process id a state file holds, when the file is root's own plain file in a root-only
# directory and holds one number above 1 (kill -- -1 would end every process); else nothing.
trusted_id() {
  local file=$1 id
  [[ -f "$file" && ! -L "$file" ]] || return 1
  [[ "$(stat -c '%u' -- "$file")" == 0 ]] || return 1
  id=$(head -c 32 -- "$file")
  id=${id%$'\n'}
  [[ "$id" =~ ^[0-9]+$ ]] && ((id > 1)) || return 1
  echo "$id"
}

down() {
  local tag=$1 dir=$state_root$1 file ns pid id
  if root_only "$state_base" && root_only "$dir"; then
    # A filter runs as "sleep | wirefilter" under a shell of its own session: the whole group
    # goes, or wirefilter outlives its sockets and spins on them.
    for file in "$dir"/*.pgid; do
      id=$(trusted_id "$file") && kill -- -"$id" 2>/dev/null || true
    done
    for file in "$dir"/*.pid; do
      id=$(trusted_id "$file") && kill "$id" 2>/dev/null || true
    done
  elif [[ -e "$dir" || -L "$dir" ]]; then
    echo "netns_links.sh: $dir is not a directory only root can write; nothing killed from it" >&2
  fi
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}'); do
    [[ "$ns" == "$netns_prefix${tag}n"* ]] || continue
    # Whatever still runs inside (a game whose test was killed) would keep the namespace alive.
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
    ip netns del "$ns" 2>/dev/null || true
  done
  if [[ -d "$dir" && ! -L "$dir" ]] && root_only "$state_base"; then rm -rf -- "$dir"; fi
}

# What callers that no longer run left behind (a test killed by its timeout, say).
sweep_dead_owners() {
  local dir owner tag
  for dir in "$state_root"*; do
    tag=${dir#"$state_root"}
    [[ "$tag" =~ ^[A-Za-z0-9]+$ ]] && root_only "$dir" || continue
    owner=$(trusted_id "$dir/owner") && kill -0 "$owner" 2>/dev/null && continue
    down "$tag"
  done
}

number() {
  [[ "$2" =~ ^[0-9]+$ ]] || { echo "netns_links.sh: $1 must be a whole number, not '$2'" >&2; exit 2; }
}

# Waits up to 5 s until "test FLAG PATH" holds: what a started daemon makes once it runs.
wait_for() {
  local flag=$1 path=$2 what=$3 tries
  for tries in $(seq 50); do
    test "$flag" "$path" && return 0
    sleep 0.1
  done
  echo "netns_links.sh: $what did not start" >&2
  return 1
}

start_switch() {
  local ns=$1 dir=$2 k=$3
  ip netns exec "$ns" ip tuntap add tap0 mode tap
  ip netns exec "$ns" vde_switch --daemon --hub --tap tap0 --sock "$dir/sw$k" \
    --pidfile "$dir/sw$k.pid" </dev/null >"$dir/sw$k.log" 2>&1
  wait_for -S "$dir/sw$k/ctl" "the switch of machine $k"
  ip netns exec "$ns" ip addr add "192.0.2.$((k + 1))/24" dev tap0
  ip netns exec "$ns" ip link set tap0 up
  ip netns exec "$ns" ip link set lo up
}

start_filter() {
  local dir=$1 k=$2 wire=$3
  # The shell writes its own id, the id of its process group, before the pipeline starts.
  setsid sh -c "echo \$\$ >'$dir/wire$k.pgid'; sleep infinity | wirefilter -v '$dir/sw$k:$dir/sw0' -d $wire" \
    </dev/null >"$dir/wire$k.log" 2>&1 &
  wait_for -s "$dir/wire$k.pgid" "the filter of link $k"
}

# Drops a share of what reaches a namespace from the given addresses. Loss is made on the
# receiving side only: a packet dropped on its way out would fail the sender's send with EPERM,
# which no real network does.
drop_share() {
  local ns=$1 loss=$2 from=$3
  ip netns exec "$ns" nft add table inet loss
  ip netns exec "$ns" nft add chain inet loss in '{ type filter hook input priority 0; }'
  ip netns exec "$ns" nft add rule inet loss in ip saddr "$from" numgen random mod 100 '<' "$loss" drop
}

# Takes the links down once their owner has gone, however it ended: a test killed by its timeout
# runs no clean-up of its own. It looks once a second and ends by itself within a second of a
# "down" (the state directory is gone then).
start_watch() {
  local tag=$1 owner=$2 dir=$3 script
  script=$(readlink -f "$0")
  setsid sh -c "while kill -0 $owner 2>/dev/null && [ -d '$dir' ]; do sleep 1; done
    [ -d '$dir' ] && exec bash '$script' down $tag" </dev/null >/dev/null 2>&1 &
}

up() {
  local tag=$1 count=$2 delay=$3 jitter=$4 loss=$5 owner=$6
  [[ "$tag" =~ ^[A-Za-z0-9]+$ ]] || { echo "netns_links.sh: TAG must be letters and digits" >&2; exit 2; }
  number COUNT "$count"
  number DELAY-MS "$delay"
  number JITTER-MS "$jitter"
  number LOSS-PERCENT "$loss"
  number OWNER-PID "$owner"
  ((count >= 2 && count <= 8)) || { echo "netns_links.sh: COUNT must be 2 to 8" >&2; exit 2; }
  ((loss <= 100)) || { echo "netns_links.sh: LOSS-PERCENT must be 0 to 100" >&2; exit 2; }
  make_state_base
  sweep_dead_owners
  down "$tag"
  local dir=$state_root$tag
  mkdir -m 700 -- "$dir"
  echo "$owner" >"$dir/owner"
  # The tag is letters and digits only, so it can stand in the trap's text.
  trap "down $tag" EXIT
  local wire=$delay k ns
  if ((jitter != 0)); then wire=$delay+$jitter; fi
  for ((k = 0; k < count; k++)); do
    ns=$netns_prefix${tag}n$k
    ip netns add "$ns"
    start_switch "$ns" "$dir" "$k"
  done
  for ((k = 1; k < count; k++)); do
    start_filter "$dir" "$k" "$wire"
    if ((loss != 0)); then drop_share "$netns_prefix${tag}n$k" "$loss" 192.0.2.1; fi
  done
  if ((loss != 0)); then drop_share "$netns_prefix${tag}n0" "$loss" "192.0.2.2-192.0.2.$count"; fi
  start_watch "$tag" "$owner" "$dir"
  trap - EXIT
}

case "${1:-}" in
  up) [[ $# -eq 6 || $# -eq 7 ]] || usage; up "$2" "$3" "$4" "$5" "$6" "${7:-$PPID}" ;;
  down)
    [[ $# -eq 2 ]] || usage
    [[ "$2" =~ ^[A-Za-z0-9]+$ ]] || { echo "netns_links.sh: TAG must be letters and digits" >&2; exit 2; }
    down "$2" ;;
  *) usage ;;
esac
