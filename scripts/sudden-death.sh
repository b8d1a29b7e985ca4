#!/usr/bin/env bash
# The settings file under sudden death and on failing disks:
#   1. COUNT saves killed with SIGKILL at random moments (settings_sudden_death kill): the
#      file is always the old or a new one, and temporary files do not stay;
#   2. a full disk (a small tmpfs) and 3. a read-only folder: the save fails, says why in the
#      system's words, and leaves the old file whole and no temporary file.
# Usage: scripts/sudden-death.sh [COUNT] [DRIVER]   (COUNT 1000; DRIVER from build/linux)
# Mounting needs root; without it 2 is skipped, and 3 uses folder permissions instead.
set -euo pipefail

count=${1:-1000}
driver=${2:-$(dirname "$0")/../build/linux/tests/unit/settings_sudden_death}
[ -x "$driver" ] || { echo "no driver at $driver (build the linux preset)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/prism-sudden-death.XXXXXX")
mounted=()
cleanup() {
  local point
  for point in "${mounted[@]}"; do umount "$point" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
count_failure() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }  # and go on
settings() { echo "$1/prism-chorus/settings.ini"; }
leftovers() { find "$1/prism-chorus" -name '.settings.ini.prism-chorus-??????' 2>/dev/null | wc -l; }

echo "== 1. $count saves killed at random moments"
XDG_CONFIG_HOME=$work/kill "$driver" kill "$count" || count_failure "sudden death"

# A save that must fail: prints the driver's message, checks the old file and the folder.
expect_failure() {  # name config reason-text [run-as-prefix...]
  local name=$1 config=$2 reason=$3
  shift 3
  local before output
  before=$(cat "$(settings "$config")")
  if output=$(XDG_CONFIG_HOME=$config "$@" "$driver" save 2 2>&1); then
    count_failure "$name: the save succeeded"
  fi
  echo "$name: $output"
  case "$output" in *"$reason"*) ;; *) count_failure "$name: the reason is not '$reason'" ;; esac
  [ "$(cat "$(settings "$config")")" = "$before" ] || count_failure "$name: the old file changed"
  [ "$(leftovers "$config")" -eq 0 ] || count_failure "$name: a temporary file was left"
}

can_mount=false
if [ "$(id -u)" -eq 0 ] && mkdir -p "$work/probe" && mount -t tmpfs -o size=64k tmpfs "$work/probe" 2>/dev/null; then
  can_mount=true
  mounted+=("$work/probe")
fi

echo "== 2. a full disk"
if $can_mount; then
  disk=$work/full
  mkdir -p "$disk"
  mount -t tmpfs -o size=128k tmpfs "$disk"
  mounted+=("$disk")
  XDG_CONFIG_HOME=$disk "$driver" save 1 >/dev/null || count_failure "full disk: the first save failed"
  dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true  # until the disk is full
  expect_failure "full disk" "$disk" "No space left on device"
else
  echo "skipped: this machine does not let us mount a tmpfs (needs root)"
fi

echo "== 3. a read-only folder"
if $can_mount; then
  ro=$work/readonly
  mkdir -p "$ro"
  mount -t tmpfs -o size=128k tmpfs "$ro"
  mounted+=("$ro")
  XDG_CONFIG_HOME=$ro "$driver" save 1 >/dev/null || count_failure "read-only: the first save failed"
  mount -o remount,ro "$ro"
  expect_failure "read-only file system" "$ro" "Read-only file system"
fi
# A folder the user may not write into (root writes anywhere, so as nobody).
perm=$work/perm
mkdir -p "$perm"
XDG_CONFIG_HOME=$perm "$driver" save 1 >/dev/null || count_failure "read-only: the first save failed"
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work" "$perm" "$perm/prism-chorus"
  chmod 644 "$(settings "$perm")"
  expect_failure "folder of another user" "$perm" "Permission denied" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent
else
  chmod 500 "$perm/prism-chorus"
  expect_failure "read-only folder" "$perm" "Permission denied"
  chmod 700 "$perm/prism-chorus"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
