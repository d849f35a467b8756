#!/usr/bin/env bash
# Installs the Debian packages Tavrin needs to build, play and test, when any is missing.
# Quick when everything is there; as a normal user it prints the apt-get line to run instead.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config g++ clang libclang-rt-14-dev
  libsdl1.2-dev libsdl-mixer1.2-dev
  libsdl2-2.0-0
  libgtest-dev libbenchmark-dev
  libpng-dev libfreetype-dev fonts-dejavu-core
  xvfb xdotool libx11-dev libxtst-dev
)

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
