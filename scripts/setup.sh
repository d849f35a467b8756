#!/usr/bin/env bash
# Installs the Debian packages Tavrin needs, when any is missing: setup.sh play installs what
# building and playing the game need, setup.sh package that plus the packaging tools, and
# setup.sh test (the default) all of them and the test toolchain.
# Quick when everything is there; as a normal user it prints the apt-get line to run instead.
set -euo pipefail

# Building the game and its data, and playing it.
play_packages=(
  build-essential
  g++
  cmake
  ninja-build
  pkg-config
  libsdl1.2-dev
  libsdl-mixer1.2-dev
  libfreetype-dev
  libpng-dev
  fonts-dejavu-core
  libenet-dev
  libminiupnpc-dev
  libnatpmp-dev
)

# Building the Debian package and checking it.
package_packages=(
  dpkg-dev
  lintian
  desktop-file-utils
  appstream
)

# The tests, the fuzzers and the benchmarks.
test_packages=(
  clang
  libclang-rt-14-dev
  libgtest-dev
  libbenchmark-dev
  xvfb
  xdotool
  libx11-dev
  libxtst-dev
  nftables
  iproute2
  vde-switch
  vde-wirefilter
  libsdl2-2.0-0
  miniupnpd-nftables
  coturn
)

case "${1:-test}" in
  play) packages=("${play_packages[@]}") ;;
  package) packages=("${play_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: setup.sh [play|package|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

line="apt-get update && apt-get install -y ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Tavrin needs these packages; run as root:"
  echo "  $line"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
