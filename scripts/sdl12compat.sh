#!/usr/bin/env bash
# Unpacks Debian's libsdl1.2-compat (SDL 1.2 on top of SDL 2) into DIR without installing it, and
# prints the directory to put first on LD_LIBRARY_PATH. The system's SDL 1.2 stays as it is.
# Usage: sdl12compat.sh DIR
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
libdir=$dir/root/usr/lib/x86_64-linux-gnu/sdl12-compat
if [[ ! -e $libdir/libSDL-1.2.so.0 ]]; then
  rm -rf "$dir/download" "$dir/root"
  mkdir -p "$dir/download"
  # A fresh machine may not have the package lists yet.
  (cd "$dir/download" && { apt-get download libsdl1.2-compat >&2 2>/dev/null ||
    { apt-get update -qq >&2 && apt-get download libsdl1.2-compat >&2; }; })
  dpkg-deb -x "$dir"/download/libsdl1.2-compat_*.deb "$dir/root"
fi
[[ -e $libdir/libSDL-1.2.so.0 ]] || { echo "sdl12-compat: no libSDL-1.2.so.0 in the package" >&2; exit 1; }
echo "$libdir"
