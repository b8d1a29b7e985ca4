#!/usr/bin/env bash
# One end-to-end case of the Linux saver under a real screen-saver host, named by $1. Each case
# installs the build into a folder of its own (cmake --install), starts a private Xvfb, runs the
# host (XScreenSaver's daemon, xsecurelock, MATE's screensaver) or a stand-in window, and checks
# what a person would see. The hosts run under `reaper`, which records how every saver ended
# (under MATE, which reaps its savers itself, `exit_watch` writes the same record).
# The cases live in cases/, one file per host or concern; cases/shared.sh holds what they share.
# Everything started here carries PRISM_E2E_SESSION and is killed by its id on the way out;
# KEEP=1 keeps the case's folder (logs, screenshots) for a look afterwards.
set -euo pipefail

: "${BUILD_DIR:?BUILD_DIR must name the build to install}"
: "${SOURCE_DIR:?SOURCE_DIR must name the source tree}"
: "${REAPER:?REAPER must name the reaper helper}"
: "${EXIT_WATCH:?EXIT_WATCH must name the exit watcher}"
: "${HOST:?HOST must name the host window helper}"
: "${NOTES_CHECK:?NOTES_CHECK must name the notes checker}"
case_name=${1:?which case}
artifacts=${ARTIFACTS:-}
artifact_prefix=$case_name-
source "$(dirname "$0")/../lib.sh"

# The MATE case runs its middle part again in a D-Bus session of its own, in the same folder.
inner=""
if [ "$case_name" = mate_session ]; then
  inner=yes
  work=${PRISM_E2E_SESSION:?the MATE session runs inside case_mate}
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/prism-hosts.XXXXXX")
  # The hosts run the saver as another user, who must reach the installed files.
  chmod 755 "$work"
fi
export PRISM_E2E_SESSION=$work
export XDG_RUNTIME_DIR=$work
export XDG_CONFIG_HOME=$work/config
started=()

# Our processes: the ones started here and everything they started, found by the variable
# they all inherit.
session_pids() {
  local entry pid
  for entry in /proc/[0-9]*; do
    pid=${entry#/proc/}
    [ "$pid" = "$$" ] && continue
    tr '\0' '\n' 2>/dev/null <"$entry/environ" | grep -qxF "PRISM_E2E_SESSION=$work" && echo "$pid"
  done
  return 0
}

# A chance to end as asked first; what is left of the session then goes the hard way.
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  sleep 0.2
  for pid in $(session_pids); do kill -KILL "$pid" 2>/dev/null || true; done
  end_session
}
[ -n "$inner" ] || trap cleanup EXIT

need_tools Xvfb xdotool xwininfo import convert

here=$(dirname "$0")
for concern in shared installed stand_in xscreensaver xsecurelock mate debian_package; do
  # shellcheck source=/dev/null
  source "$here/cases/$concern.sh"
done

[ "$case_name" = mate_session ] && { mate_session; exit 0; }
declare -F "case_$case_name" >/dev/null || fail "no case named $case_name"
"case_$case_name"
echo "passed: $case_name"
