#!/usr/bin/env bash
# Installs the Debian packages a task needs, when any is missing:
#   setup.sh run    to build the Linux program and run it (scripts/run.sh)
#   setup.sh test   everything else too: the Windows builds, the tests, the benchmarks and the
#                   screen-saver hosts the end-to-end tests run under (the default)
# As root it runs apt-get; otherwise it prints the command to run. Safe to run again.
set -euo pipefail

task=${1:-test}
run_packages=(
  build-essential cmake ninja-build pkg-config
  libx11-dev libxext-dev libxft-dev libfontconfig-dev fontconfig fonts-ipafont-gothic
  # the Wayland backend's text: FreeType's headers (libfontconfig-dev pulls them in today;
  # named because the code includes them itself)
  libfreetype-dev
  # the Wayland backend: the client library and the protocols wayland-scanner reads
  libwayland-dev wayland-protocols libxkbcommon-dev
  # run.sh without a display: a private X server, screenshots and the animation
  xvfb imagemagick
)
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libxfixes-dev xdotool x11-utils x11-xserver-utils
  mingw-w64 wine wine64
  xscreensaver-data xscreensaver-data-extra
  # the hosts the saver runs under, and what their tests need
  xscreensaver xsecurelock mate-screensaver dbus-bin
  libxml2-utils desktop-file-utils dpkg-dev
  # the Debian package's own checks
  lintian
  # the text tests' Latin-only face, whose missing Japanese comes from another face
  fonts-dejavu-core
  # the fuzz targets: clang's libFuzzer and sanitizers
  clang libclang-rt-14-dev
  # whether the dialog reaps the link's opener (ps)
  procps
  # the Wayland end-to-end tests: headless compositors, screenshots, keys, a terminal, the
  # idle daemon (the pointer and keyboard helpers build with the backend's libwayland-dev)
  sway swaybg grim wtype foot weston swayidle jq
  # the same under KDE Plasma's compositor run headless: KWin with the Breeze frames it draws
  # around the dialog, the fake-input protocol's description (the input helper), a session bus
  # and D-Bus from Python (KWin's screenshots); weston above brings weston-terminal
  kwin-wayland kwin-style-breeze plasma-wayland-protocols dbus-daemon python3-dbus
  # the GNOME cases: headless gnome-shell and bare mutter (no layer shell), PipeWire and
  # WirePlumber for the screen-cast stream that mutter's remote-desktop input and bare mutter's
  # screenshots hang on, pipewiresrc and gst-launch to read it, and python3 with D-Bus and GLib
  # for the input and screenshot helper (installing these took about 4 minutes here)
  gnome-shell mutter pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools python3-dbus python3-gi
)
case $task in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: setup.sh [run|test]" >&2; exit 2 ;;
esac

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
