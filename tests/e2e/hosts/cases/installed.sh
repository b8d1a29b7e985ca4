# The installed files and the command line of the installed program (sourced by ../cases.sh).

case_install_layout() {
  prefix=$work/prefix
  install_to "$prefix"
  local program=$prefix/libexec/xscreensaver/prism-chorus
  local file
  for file in libexec/xscreensaver/prism-chorus libexec/xsecurelock/saver_prism-chorus; do
    [ -x "$prefix/$file" ] || fail "$file is missing or not executable"
  done
  [ "$(readlink -f "$prefix/bin/prism-chorus")" = "$(readlink -f "$program")" ] \
    || fail "bin/prism-chorus is not the installed program"
  "$prefix/bin/prism-chorus" --version | grep -q '^Prism Chorus [0-9]' || fail "bin/prism-chorus --version"

  local xml=$prefix/share/xscreensaver/config/prism-chorus.xml
  xmllint --noout "$xml" || fail "the XScreenSaver settings page is not well-formed XML"
  [ "$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")" = "Prism Chorus" ] || fail "XML label"
  [ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")" = "--root" ] || fail "XML command"
  [ -n "$(xmllint --xpath 'string(/screensaver/_description)' "$xml" | tr -d '[:space:]')" ] || fail "XML description"
  [ "$(xmllint --xpath '/screensaver/select/option/@arg-set' "$xml" | tr -d ' \n')" = 'arg-set="--random"arg-set="--cycle"' ] \
    || fail "XML colour choice: $(xmllint --xpath '/screensaver/select/option/@arg-set' "$xml")"
  echo "ok: XScreenSaver's settings page"

  local mate=$prefix/share/applications/screensavers/prism-chorus.desktop
  local menu=$prefix/share/applications/prism-chorus-settings.desktop
  for file in "$mate" "$menu"; do
    desktop-file-validate "$file" || fail "$(basename "$file") does not validate"
  done
  grep -qxF "Exec=$program --root" "$mate" || fail "MATE's entry: $(grep ^Exec= "$mate")"
  grep -qxF "TryExec=$program" "$mate" || fail "MATE's entry: $(grep ^TryExec= "$mate")"
  grep -qxF "Categories=Screensaver;" "$mate" || fail "MATE's entry is not a screensaver"
  grep -qxF "Exec=$prefix/bin/prism-chorus /c" "$menu" || fail "menu entry: $(grep ^Exec= "$menu")"
  local icon
  icon=$prefix/share/icons/hicolor/48x48/apps/$(sed -n 's/^Icon=//p' "$menu").png
  [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG 48x48" ] || fail "the menu entry's icon $icon"
  echo "ok: desktop entries for MATE and for the menu"

  # xsecurelock's module starts the program in --root mode: with no display it says so.
  local said
  said=$(env -u DISPLAY "$prefix/libexec/xsecurelock/saver_prism-chorus" 2>&1) && fail "the module ran without a display"
  grep -q 'cannot open the X display' <<<"$said" || fail "xsecurelock's module: $said"
  grep -qxF "exec '$program' --root" "$prefix/libexec/xsecurelock/saver_prism-chorus" || fail "xsecurelock's module"
  echo "ok: xsecurelock's module"
}

# ---- the command line --------------------------------------------------------------------

case_command_line() {
  prefix=$work/prefix
  install_to "$prefix"
  local program=$prefix/libexec/xscreensaver/prism-chorus out rc
  for switch in --help --version; do
    rc=0
    out=$(env -u DISPLAY "$program" "$switch" 2>&1) || rc=$?
    [ "$rc" -eq 0 ] || fail "$switch exits with $rc: $out"
    case $switch in
      --help) grep -q -- '--window-id' <<<"$out" && grep -q -- '--root' <<<"$out" || fail "--help: $out" ;;
      --version) grep -q '^Prism Chorus [0-9]' <<<"$out" || fail "--version: $out" ;;
    esac
    echo "ok: $switch without a display"
  done

  start_xvfb
  local before
  before=$(xwininfo -root -children | grep -c '^ *0x' || true)
  # arguments | $XSCREENSAVER_WINDOW | exit code | part of the message on stderr
  while IFS='|' read -r arguments environment code message; do
    rc=0
    # shellcheck disable=SC2086  # the arguments are meant to split
    out=$(env XSCREENSAVER_WINDOW="$environment" "$program" $arguments 2>&1 >/dev/null) || rc=$?
    [ "$rc" -eq "$code" ] || fail "'$arguments': exit code $rc, not $code ($out)"
    grep -qF -- "$message" <<<"$out" || fail "'$arguments': said '$out', not '$message'"
    echo "ok: '$arguments' (XSCREENSAVER_WINDOW='$environment'): exit $rc, '$message'"
  done <<'EOF'
--window-id 0xzz||2|'0xzz' is not a window id
-window-id 12x||2|'12x' is not a window id
--window-id||2|--window-id needs a window id
--root|junk|2|XSCREENSAVER_WINDOW ('junk') is not a window id
--root --fps||2|unknown argument '--fps'
--window-id 0x1ffffff||1|there is no window 0x1ffffff
EOF
  [ "$(xwininfo -root -children | grep -c '^ *0x' || true)" -eq "$before" ] || fail "a refused start left a window"
  echo "ok: no refused start made a window"
}
