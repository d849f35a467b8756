#!/usr/bin/env bash
# Tests of where scripts/netns_links.sh keeps its state: it kills only from files root wrote in a
# directory only root can write, never from a file another user could have left in /tmp or in a
# directory open to others, and "up" refuses a state directory others could change.
# Usage: netns_links_test.sh SCRIPT; exit 77 (skipped) when not root.
set -uo pipefail
script=$1
if [[ $(id -u) -ne 0 ]]; then
  echo "netns_links_test: needs root, skipped"
  exit 77
fi
failures=0
work=$(mktemp -d)
victims=()
cleanup() {
  local pid
  for pid in "${victims[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work" /tmp/tavrin-links-h3lnkt
}
trap cleanup EXIT

# A process of its own group and session that nothing should end.
start_victim() {
  setsid sleep 300 </dev/null >/dev/null 2>&1 &
  victim=$!
  victims+=("$victim")
  sleep 0.1
}

check() {
  local what=$1 expected=$2 pid=$3
  local state=alive
  kill -0 "$pid" 2>/dev/null || state=dead
  if [[ $state != "$expected" ]]; then
    echo "FAIL: $what: the process is $state, expected $expected" >&2
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

# 1. Files any user can write under /tmp, as the script once read them.
start_victim
mkdir -p /tmp/tavrin-links-h3lnkt
echo "$victim" >/tmp/tavrin-links-h3lnkt/wire1.pgid
echo "$victim" >/tmp/tavrin-links-h3lnkt/sw0.pid
echo 1 >/tmp/tavrin-links-h3lnkt/owner
bash "$script" down h3lnkt 2>/dev/null
check "a /tmp/tavrin-links-* left by anyone" alive "$victim"

# 2. A state directory others may write: nothing in it is believed.
open_base=$work/open
mkdir -m 1777 "$open_base"
mkdir -p "$open_base/h3lnkt"
echo "$victim" >"$open_base/h3lnkt/wire1.pgid"
out=$(TAVRIN_LINKS_STATE=$open_base bash "$script" down h3lnkt 2>&1)
check "a state directory others may write" alive "$victim"
[[ $out == *"not a directory only root can write"* ]] || {
  echo "FAIL: no word on the refused directory: $out" >&2
  failures=$((failures + 1))
}

# 3. A root-only directory, but a state file of another user's.
base=$work/state
mkdir -m 700 "$base"
mkdir -m 700 "$base/h3lnkt"
echo "$victim" >"$base/h3lnkt/sw0.pid"
chown 65534 "$base/h3lnkt/sw0.pid"
TAVRIN_LINKS_STATE=$base bash "$script" down h3lnkt 2>/dev/null
check "a state file another user owns" alive "$victim"

# 4. What root wrote there is what "down" ends: the whole process group of a filter.
mkdir -m 700 "$base/h3lnkt"
echo "$victim" >"$base/h3lnkt/wire1.pgid"
TAVRIN_LINKS_STATE=$base bash "$script" down h3lnkt 2>/dev/null
sleep 0.2
check "the filter group root recorded" dead "$victim"
[[ ! -e $base/h3lnkt ]] || { echo "FAIL: the state directory stayed" >&2; failures=$((failures + 1)); }

# 5. "up" refuses a state directory others may change before it makes anything.
out=$(TAVRIN_LINKS_STATE=$open_base bash "$script" up h3lnkt 2 0 0 0 $$ 2>&1)
status=$?
if [[ $status -eq 0 || $out != *"not a directory only root can write"* ]]; then
  echo "FAIL: up used a state directory others may write ($status): $out" >&2
  failures=$((failures + 1))
else
  echo "ok: up refuses a state directory others may write"
fi
if ip netns list 2>/dev/null | grep -q '^tvh3lnktn'; then
  echo "FAIL: up made namespaces" >&2
  failures=$((failures + 1))
fi

[[ $failures -eq 0 ]]
