#!/usr/bin/env bash
# The package is bit-reproducible: packaging the same tree twice, with every staged file touched
# in between, gives the same bytes, and no time in it is later than the changelog's date.
# Usage: reproducible_test.sh BUILD-TREE
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
tree=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$top/scripts/package.sh" --tree "$tree" >/dev/null
first=("$tree"/package/tavrin_*.deb)
cp "${first[0]}" "$work/first.deb"
sleep 1.1
find "$tree/install" -type f -exec touch {} +
bash "$top/scripts/package.sh" --tree "$tree" >/dev/null
second=("$tree"/package/tavrin_*.deb)
if ! cmp "$work/first.deb" "${second[0]}"; then
  echo "FAIL: two packages of the same tree differ" >&2
  exit 1
fi
stamp=$(sed -n 's/^ -- .*>  //p' "$top/packaging/changelog.in" | head -n 1)
limit=$(date -u -d "$stamp" +%s)
latest=$(dpkg-deb --fsys-tarfile "$work/first.deb" | tar -tv --full-time --utc |
  awk '{print $4 " " $5}' | sort | tail -n 1)
if (($(date -u -d "$latest" +%s) > limit)); then
  echo "FAIL: a file in the package is dated $latest, after the changelog's $stamp" >&2
  exit 1
fi
echo "ok: the same bytes twice, no time after $stamp"
