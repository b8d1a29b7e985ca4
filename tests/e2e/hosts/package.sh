#!/usr/bin/env bash
# The Debian package made from the optimised build (cpack), one case named by $1:
#   lintian      lintian finds nothing to warn of; the control fields; no maintainer scripts;
#                the home page is the build's one setting, in the package and in the program;
#                the maintainer is the build's setting too; the copyright file states the licence
#   dpkg_cycle   installed, installed again, upgraded to a higher version, removed and purged
#                with dpkg on this machine (as root): each step leaves every other package's
#                files as they were (dpkg --verify), and removal leaves nothing of ours
# 77 (skipped) without the optimised build, and for dpkg_cycle when not root or when
# prism-chorus is already installed here. KEEP=1 keeps the folder.
set -euo pipefail

case_name=${1:?which case: lintian or dpkg_cycle}
release=${RELEASE_BUILD_DIR:-}
if [ -z "$release" ] || [ ! -f "$release/CPackConfig.cmake" ]; then
  echo "SKIP: no optimised build at '$release' (cmake --preset linux-release) to package"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-package.XXXXXX")
started=()
source "$(dirname "$0")/../lib.sh"


make_package() {  # folder [cpack -D settings] -> the .deb's path
  local folder=$1
  shift
  (cd "$work" && cpack --config "$release/CPackConfig.cmake" -G DEB "$@" -B "$folder") >"$work/cpack.log" 2>&1 \
    || fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
  ls "$folder"/prism-chorus_*.deb 2>/dev/null | head -n 1
}

case_lintian() {
  need_tools lintian dpkg-deb
  local deb
  deb=$(make_package "$work/deb")
  [ -n "$deb" ] || fail "no package made"
  # Errors, warnings and pedantic findings fail. One informational note stays: the C++ runtime
  # linked into the program brings the compiler's .comment section with it, which the
  # packager's strip keeps; it costs a few hundred bytes on disk and nothing at run time.
  local status=0
  lintian -I --pedantic --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
  grep -v '^running with root privileges' "$work/lintian.log" | grep -E '^[EWP]: ' >"$work/findings" || true
  [ ! -s "$work/findings" ] || fail "lintian: $(cat "$work/findings")"
  # No finding counts only from a lintian that read the whole package: one that could not
  # (a member it cannot unpack) says so on stderr, with no tag, and exits with another code.
  [ "$status" = 0 ] || fail "lintian could not check the package (exit code $status): $(tail -n 5 "$work/lintian.log")"
  echo "ok: lintian --pedantic: no errors or warnings ($(grep -c '^I: ' "$work/lintian.log" || true) notes)"

  [ "$(dpkg-deb -f "$deb" Recommends)" = "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic" ] \
    || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
  echo "ok: it recommends a Japanese font for the dialog"

  dpkg-deb -e "$deb" "$work/control"
  local members
  members=$(ls "$work/control" | tr '\n' ' ')
  [ "$members" = "control md5sums " ] || fail "the package carries more than its control and sums: $members"
  echo "ok: no maintainer scripts, no triggers, no conffiles"

  # One setting, PRISM_HOME_PAGE, names the home page in the package and the dialog's link.
  local page
  page=$(sed -n 's/^PRISM_HOME_PAGE:STRING=//p' "$release/CMakeCache.txt")
  [ -n "$page" ] || fail "the build has no PRISM_HOME_PAGE"
  [ "$(dpkg-deb -f "$deb" Homepage)" = "$page" ] || fail "Homepage $(dpkg-deb -f "$deb" Homepage), not $page"
  dpkg-deb -x "$deb" "$work/root"
  grep -qaF "$page" "$work/root/usr/libexec/xscreensaver/prism-chorus" || fail "the program does not hold $page"
  echo "ok: the package's Homepage and the program's link are the build's $page"

  # The maintainer is the build's PRISM_MAINTAINER, in the control file and the changelog; the
  # copyright file states the licence (MIT, Debian's Expat) in the machine-readable format.
  local maintainer
  maintainer=$(sed -n 's/^PRISM_MAINTAINER:STRING=//p' "$release/CMakeCache.txt")
  [ -n "$maintainer" ] || fail "the build has no PRISM_MAINTAINER"
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "Maintainer $(dpkg-deb -f "$deb" Maintainer), not $maintainer"
  zcat "$work/root/usr/share/doc/prism-chorus/changelog.gz" | grep -qF -- " -- $maintainer  " \
    || fail "the changelog's maintainer is not $maintainer"
  local copyright=$work/root/usr/share/doc/prism-chorus/copyright
  # The licence's paragraph, unindented (" ." an empty line), holds LICENSE's terms: all that
  # follows its copyright line.
  local licence
  licence=$(dirname "$0")/../../../LICENSE
  awk '/^License: Expat$/ { n++; next } n == 2 { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' \
    "$copyright" >"$work/terms.stated"
  sed '1,/^Copyright /d' "$licence" | sed '/./,$!d' >"$work/terms.licence"
  head -n 1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    && [ "$(grep -cx 'License: Expat' "$copyright")" -eq 2 ] && [ -s "$work/terms.licence" ] \
    && cmp -s "$work/terms.stated" "$work/terms.licence" \
    || fail "the copyright file does not state LICENSE's terms: $(diff "$work/terms.licence" "$work/terms.stated" | head -n 8)"
  echo "ok: Maintainer and the changelog name the build's '$maintainer'; the copyright file states the MIT (Expat) licence"
}

# What dpkg knows of the other packages' files: checked after every step against the start.
others=(xscreensaver-data xscreensaver xsecurelock mate-screensaver)
verify_others() {
  local package
  for package in "${others[@]}"; do
    dpkg-query -W "$package" >/dev/null 2>&1 || continue
    echo "== $package"
    dpkg --verify "$package" 2>&1 || true
  done
  echo "== app-defaults"
  (cd /etc/X11/app-defaults && ls -l XScreenSaver* && md5sum XScreenSaver*) 2>&1 || true
}
expect_others_untouched() {  # step
  verify_others >"$work/verify.now"
  diff "$work/verify.before" "$work/verify.now" >"$work/verify.diff" || fail "$1 changed other packages' files: $(cat "$work/verify.diff")"
  grep -q '^??5' "$work/verify.now" && fail "$1: dpkg --verify: $(grep '^??5' "$work/verify.now")"
  echo "ok: $1: dpkg --verify ${others[*]} as before, clean"
}
status() { dpkg-query -W -f='${db:Status-Status} ${Version}' prism-chorus 2>/dev/null || echo "unknown"; }

case_dpkg_cycle() {
  need_tools dpkg dpkg-deb dpkg-query
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: installing the package needs root"; exit 77; }
  if dpkg-query -W -f='${db:Status-Status}' prism-chorus 2>/dev/null | grep -qv '^not-installed$'; then
    echo "SKIP: prism-chorus is installed on this machine; this case installs and purges its own"
    exit 77
  fi
  dpkg-query -W xscreensaver-data >/dev/null 2>&1 || fail "xscreensaver-data is missing (scripts/setup.sh installs it)"
  local deb bumped
  deb=$(make_package "$work/deb")
  bumped=$(make_package "$work/bumped" -D CPACK_PACKAGE_VERSION=1000.0)
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' >"$work/files"
  # Whatever happens below, this machine is left without the package.
  trap 'dpkg --purge prism-chorus >/dev/null 2>&1 || true; end_session' EXIT
  verify_others >"$work/verify.before"

  dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
  [ "$(status)" = "installed $(dpkg-deb -f "$deb" Version)" ] || fail "after install: $(status)"
  /usr/bin/prism-chorus --version | grep -q '^Prism Chorus' || fail "the installed program does not run"
  man -w prism-chorus >/dev/null 2>&1 || [ -f /usr/share/man/man6/prism-chorus.6.gz ] || fail "no manual page"
  expect_others_untouched install

  dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i again: $(cat "$work/dpkg.log")"
  expect_others_untouched "install again"
  dpkg -i "$bumped" >"$work/dpkg.log" 2>&1 || fail "dpkg -i (upgrade): $(cat "$work/dpkg.log")"
  [ "$(status)" = "installed 1000.0" ] || fail "after the upgrade: $(status)"
  expect_others_untouched upgrade

  dpkg -r prism-chorus >"$work/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.log")"
  expect_others_untouched remove
  # With no conffiles and no maintainer scripts nothing of the package stays after removal,
  # and dpkg forgets it: that is why apt has no package to purge then.
  local file left=""
  while read -r file; do [ ! -e "$file" ] && [ ! -L "$file" ] || left+=" $file"; done <"$work/files"
  [ -z "$left" ] || fail "removal left:$left"
  [ "$(status)" = "not-installed " ] || [ "$(status)" = "unknown" ] || fail "after removal dpkg keeps: $(status)"
  echo "ok: removal leaves none of the package's $(wc -l <"$work/files") files, and dpkg keeps no record to purge"

  dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i after removal: $(cat "$work/dpkg.log")"
  dpkg --purge prism-chorus >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
  expect_others_untouched purge
  left=""
  while read -r file; do [ ! -e "$file" ] && [ ! -L "$file" ] || left+=" $file"; done <"$work/files"
  [ -z "$left" ] || fail "purge left:$left"
  echo "ok: purge of the installed package leaves none of its files"
}

trap end_session EXIT
declare -F "case_$case_name" >/dev/null || fail "no case named $case_name"
"case_$case_name"
echo "passed: package $case_name"
