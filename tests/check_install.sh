#!/bin/sh
# An installed copy works from its prefix: the program renders a picture from there (it
# finds frm_core beside its resolved executable), and the menu entry is valid.
set -eu
build="$1"
source="$2"
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null
test -L "$prefix/bin/plovenar"
test -f "$prefix/share/applications/plovenar.desktop"
test -f "$prefix/share/icons/hicolor/scalable/apps/plovenar.svg"
test -f "$prefix/share/man/man1/plovenar.1"
"$prefix/bin/plovenar" --version | grep -q '^plovenar [0-9]'
# The manual page formats without a complaint.
if command -v groff > /dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/plovenar.1" 2>&1)
  test -z "$warnings" || { echo "$warnings"; exit 1; }
fi

# A new view's parameters, formula 1.
printf '1.) \n1\n0\n1\n64\n143\n58\n27\n2\n2\n2\n4.000000\n-2\n-2\n2\n2\n-1.5\n-1.5\n1.5\n1.5\n0\n0\n0\n0\n1.000000\n1.000000\n0.000000\n0.020000\n0\n0\n1e-11\n0\n4\n20\n150\n1\n0\n1\n1\n0\n0\n' > "$work/m.plv"
cd "$work"
"$prefix/bin/plovenar" --render m.plv --size 64x48 --output "$work/out.png"
test -s "$work/out.png"
test -s "$work/out.plv"

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$source/data/plovenar.desktop"
fi
echo "installed copy renders from $prefix"
