#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks that the
# command-line tool runs from it, and that the
# desktop entry, the icons, the file types of the lists and the AppStream
# metadata are in place and valid, and that a file manager's MIME lookup
# finds both list types once the MIME database of the prefix is built.
#   check_install.sh BUILD_DIR MIME_PROBE
set -euo pipefail
build=$1
probe=$2
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
for f in bin/quorvane bin/quorvane-cli share/doc/quorvane/cli-json-schema.json \
         share/applications/quorvane.desktop \
         share/metainfo/io.github.quorvane.Quorvane.metainfo.xml \
         share/mime/packages/quorvane.xml \
         share/icons/hicolor/scalable/apps/quorvane.svg \
         share/icons/hicolor/16x16/apps/quorvane.png \
         share/icons/hicolor/48x48/apps/quorvane.png \
         share/icons/hicolor/256x256/apps/quorvane.png; do
  if [ ! -s "$prefix/$f" ]; then echo "missing: $f"; fail=1; fi
done
[ -x "$prefix/bin/quorvane" ] || { echo "not executable: bin/quorvane"; fail=1; }
# The command-line tool runs from the prefix without a display.
if [ -x "$prefix/bin/quorvane-cli" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/quorvane-cli" --version | grep -q '^quorvane-cli ' || {
    echo "quorvane-cli --version failed"; fail=1; }
else
  echo "not executable: bin/quorvane-cli"; fail=1
fi
desktop-file-validate "$prefix/share/applications/quorvane.desktop" || fail=1
appstreamcli validate --no-net --pedantic \
  "$prefix/share/metainfo/io.github.quorvane.Quorvane.metainfo.xml" >/dev/null || {
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.quorvane.Quorvane.metainfo.xml"; fail=1; }

# The MIME file: well-formed, and valid against the document type that the
# installed shared-mime-info declares in its own database file.
mimexml="$prefix/share/mime/packages/quorvane.xml"
if [ -s "$mimexml" ]; then
  xmllint --noout "$mimexml" || fail=1
  system=/usr/share/mime/packages/freedesktop.org.xml
  if [ -r "$system" ]; then
    sed -n '/<!DOCTYPE mime-info \[/,/^\]>/p' "$system" | sed '1d;$d' >"$work/mime-info.dtd"
    if [ -s "$work/mime-info.dtd" ]; then
      xmllint --noout --dtdvalid "$work/mime-info.dtd" "$mimexml" || fail=1
    fi
  fi
  # Builds the database of the prefix, which it finds in the search path
  # (otherwise it prints a note); anything else it says is a fault.
  mkdir -p "$work/files" "$work/home"
  if ! XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/home" \
       update-mime-database "$prefix/share/mime" >"$work/update.log" 2>&1 || [ -s "$work/update.log" ]; then
    cat "$work/update.log"; fail=1
  fi
  printf 'Criterion\r\n' >"$work/files/sample.dmf"
  printf 'Alternative\r\n' >"$work/files/sample.dma"
  found=$(XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/home" \
          "$probe" "$work/files/sample.dmf" "$work/files/sample.dma")
  expected=$'application/x-quorvane-criteria\napplication/x-quorvane-alternatives'
  if [ "$found" != "$expected" ]; then
    echo "MIME types of sample.dmf, sample.dma: got"; echo "$found"; fail=1
  fi
fi
exit $fail
