#!/bin/bash
# Runs the text program given (WithoutFreeType.cpp) with the system's libfreetype.so.6 hidden
# from it, in a mount namespace of its own, and checks that it said once on stderr that no text
# can be drawn. 77 (skipped) where this user cannot make a mount namespace.
#   without_freetype.sh PRISM_WITHOUT_FREETYPE
set -uo pipefail
program=$1
# awk reads to the end: leaving early would end ldconfig with SIGPIPE, a failure under pipefail.
library=$(ldconfig -p | awk '$1 == "libfreetype.so.6" && /x86-64/ && !found {print $NF; found = 1}')
[ -n "$library" ] && library=$(readlink -f "$library")
if [ -z "$library" ] || ! unshare --mount --propagation private -- true 2>/dev/null; then
  echo "SKIP: no libfreetype.so.6 found, or no mount namespace for this user to hide it in"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-no-freetype.XXXXXX")
trap 'rm -rf "$work"' EXIT
: >"$work/empty"
status=0
unshare --mount --propagation private -- sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' \
  sh "$work/empty" "$library" "$program" 2>"$work/stderr" || status=$?
cat "$work/stderr" >&2
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with $status" >&2; exit 1; }
said=$(grep -c 'prism-chorus: no text can be drawn: .*libfreetype' "$work/stderr")
[ "$said" -eq 1 ] || { echo "FAIL: stderr said $said times that no text can be drawn, not once" >&2; exit 1; }
echo "ok: without FreeType, text measures 0, nothing is drawn, and stderr says so once"
