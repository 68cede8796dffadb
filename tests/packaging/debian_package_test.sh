#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of a build tree, has lintian check it, checks what it declares and
# holds, unpacks it into a scratch root and starts each installed program headless, long enough
# to see it run.
#   debian_package_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
deb=$(ls "$work"/out/volutrix_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no volutrix_*.deb was made"

# Debian's own checker: any error or warning fails (its informational notes do not).
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { grep -v '^running with root' "$work/lintian.log" >&2; fail "lintian finds fault with the package"; }

depends=$(dpkg-deb --field "$deb" Depends)
for library in libsdl2 libqt6widgets6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

root=$work/root
dpkg-deb --field "$deb" Recommends | grep -qw qt6-wayland || fail "Recommends lacks qt6-wayland"
dpkg-deb -x "$deb" "$root" || fail "the package does not unpack"
for file in usr/bin/corvenal usr/bin/corvenal-nl usr/bin/brisan \
            usr/share/applications/org.volutrix.corvenal.desktop \
            usr/share/applications/org.volutrix.corvenal_nl.desktop \
            usr/share/applications/org.volutrix.brisan.desktop \
            usr/share/metainfo/org.volutrix.corvenal.metainfo.xml \
            usr/share/metainfo/org.volutrix.corvenal_nl.metainfo.xml \
            usr/share/metainfo/org.volutrix.brisan.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/volutrix.svg \
            usr/share/icons/hicolor/48x48/apps/volutrix.png \
            usr/share/man/man6/corvenal.6.gz usr/share/man/man6/corvenal-nl.6.gz \
            usr/share/man/man6/brisan.6.gz \
            usr/bin/volutrix-render usr/share/man/man1/volutrix-render.1.gz \
            usr/share/doc/volutrix/copyright usr/share/doc/volutrix/changelog.gz; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done

# A placeholder address would point users to a page or a mailbox that is not there.
if grep -rlF example.org "$root"; then
  fail "the package ships an example.org address"
fi
dpkg-deb --field "$deb" | grep -F example.org && fail "the package declares an example.org address"

# Runs an installed program for two seconds; it passes if it is still running then.
runs() {
  local name=$1
  shift
  env "$@" "$root/usr/bin/$name" >"$work/$name.log" 2>&1 &
  local pid=$!
  sleep 2
  kill -0 "$pid" 2>/dev/null || { cat "$work/$name.log" >&2; fail "installed $name ended at once"; }
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null
  return 0
}
runs corvenal SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
runs corvenal-nl SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
runs brisan QT_QPA_PLATFORM=offscreen
echo "ok: $(basename "$deb") holds the programs, and each runs"
