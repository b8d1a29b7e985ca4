#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need, when any is missing.
# As root it runs apt-get; otherwise it prints the command to run. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libx11-dev libxft-dev libxfixes-dev libfontconfig-dev fontconfig fonts-ipafont-gothic
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick
  mingw-w64 wine wine64
  xscreensaver-data xscreensaver-data-extra
  clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# wine32 would make the wine wrapper pick a 32-bit loader these machines cannot run, so the
# i386 architecture is never added.
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}"
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
