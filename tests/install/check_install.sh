#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks that the
# desktop entry, the icons and the AppStream metadata are in place and valid.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
for f in bin/quorvane \
         share/applications/quorvane.desktop \
         share/metainfo/io.github.quorvane.Quorvane.metainfo.xml \
         share/icons/hicolor/scalable/apps/quorvane.svg \
         share/icons/hicolor/16x16/apps/quorvane.png \
         share/icons/hicolor/48x48/apps/quorvane.png \
         share/icons/hicolor/256x256/apps/quorvane.png; do
  if [ ! -s "$prefix/$f" ]; then echo "missing: $f"; fail=1; fi
done
[ -x "$prefix/bin/quorvane" ] || { echo "not executable: bin/quorvane"; fail=1; }
desktop-file-validate "$prefix/share/applications/quorvane.desktop" || fail=1
appstreamcli validate --no-net --pedantic \
  "$prefix/share/metainfo/io.github.quorvane.Quorvane.metainfo.xml" >/dev/null || {
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.quorvane.Quorvane.metainfo.xml"; fail=1; }
exit $fail
