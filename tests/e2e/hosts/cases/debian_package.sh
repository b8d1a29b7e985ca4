# The Debian package: its files, its dependencies and its maintainer scripts (sourced by
# ../cases.sh).

case_debian_package() {
  local release=${RELEASE_BUILD_DIR:-}
  if [ -z "$release" ] || [ ! -f "$release/CPackConfig.cmake" ]; then
    echo "SKIP: no optimised build at '$release' (cmake --preset linux-release) to package"
    exit 77
  fi
  (cd "$work" && cpack --config "$release/CPackConfig.cmake" -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 \
    || fail "cpack failed"
  local deb
  deb=$(ls "$work"/deb/prism-chorus_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no package made: $(ls "$work/deb")"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  # Xft and fontconfig are loaded when text is first drawn, X's and Wayland's libraries when
  # their display system is chosen, so the package names them itself (checked below); the C++
  # runtime is linked into the program.
  for library in libx11-6 libxft2 libfontconfig1 libc6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
  done
  for library in libstdc++6 libgcc-s1; do
    ! grep -q "$library" <<<"$depends" || fail "Depends names $library, which is linked in: $depends"
  done
  echo "ok: $(basename "$deb") depends on $depends"
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
  for file in ./usr/libexec/xscreensaver/prism-chorus ./usr/bin/prism-chorus \
              ./usr/share/xscreensaver/config/prism-chorus.xml \
              ./usr/share/applications/screensavers/prism-chorus.desktop \
              ./usr/share/applications/prism-chorus-settings.desktop \
              ./usr/libexec/xsecurelock/saver_prism-chorus \
              ./usr/share/icons/hicolor/48x48/apps/prism-chorus.png; do
    grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
  done
  dpkg-deb -x "$deb" "$work/root"
  grep -qxF "Exec=/usr/libexec/xscreensaver/prism-chorus --root" \
    "$work/root/usr/share/applications/screensavers/prism-chorus.desktop" || fail "MATE's entry in the package"
  echo "ok: the package holds the seven files, naming /usr"
  # The libraries the program loads with dlopen (each display system's, and the text ones) are
  # named in it by soname, where dpkg-shlibdeps does not look: each one's package is in Depends.
  local soname package sonames
  sonames=$(strings -n 6 "$work/root/usr/libexec/xscreensaver/prism-chorus" | grep -xE 'lib[A-Za-z0-9_+-]+\.so\.[0-9]+' | sort -u)
  grep -qx 'libX11\.so\.6' <<<"$sonames" || fail "the program names no libX11.so.6 to load: $sonames"
  for soname in $sonames; do
    package=$(dpkg -S "*/$soname" 2>/dev/null | awk -F: '{print $1; exit}' || true)
    # A fallback the program tries where the first choice is missing (libelogind for
    # libsystemd) is not installed here: its package takes Debian's name for the soname.
    [ -n "$package" ] || package=${soname%%.so.*}${soname##*.so.}
    grep -qE "(^|, |[|] )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package, whose $soname the program loads: $depends"
  done
  echo "ok: Depends names the package of each library the program loads: $(tr '\n' ' ' <<<"$sonames")"
}
