#!/usr/bin/env bash
# Installs the Debian packages the suite needs that are missing.
# Usage: scripts/deps.sh build|test
set -euo pipefail

need=(cmake ninja-build g++ pkg-config libncurses-dev libsodium-dev libzip-dev libpugixml-dev)
if [ "${1:-build}" = test ]; then
  need+=(libgtest-dev libbenchmark-dev libvterm-dev tmux clang libclang-rt-14-dev chromium poppler-utils strace)
  # The package and its desktop entries: lintian, the validators, an X server
  # with xterm and its fixed font, and the tools that look at the window.
  need+=(dpkg-dev lintian desktop-file-utils appstream xvfb xterm xfonts-base x11-utils xdotool
    imagemagick file)
fi

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Please install these Debian packages first (as root):" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
