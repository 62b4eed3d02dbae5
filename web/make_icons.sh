#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws icon.svg, the icon of both editions, as every PNG icon they use, icon-N.png for N
# pixels square: 48, 64, 128, 256 and 512 for the desktop's hicolor theme (the package and
# `cmake --install`), 192 and 512 for the web app manifest. The PNGs are committed, so that
# neither build needs a drawing program; run this again after a change to icon.svg:
#
#   web/make_icons.sh [FOLDER]
#
# FOLDER is web/ unless given. It needs rsvg-convert (Debian's librsvg2-bin), whose drawing
# is the same bytes from one run to the next; the package test draws each PNG again with it
# and compares.
set -eu

sizes="48 64 128 192 256 512"

here=$(dirname "$0")
out=${1:-$here}
command -v rsvg-convert >/dev/null || {
  echo "make_icons.sh: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
  exit 1
}
mkdir -p "$out"
for size in $sizes; do
  # Each file whole or not at all: drawn beside its place, then moved there.
  rsvg-convert -w "$size" -h "$size" -o "$out/.icon-$size.png.new" "$here/icon.svg" || {
    rm -f "$out/.icon-$size.png.new"
    echo "make_icons.sh: rsvg-convert cannot draw $here/icon.svg at $size pixels" >&2
    exit 1
  }
  mv -f "$out/.icon-$size.png.new" "$out/icon-$size.png"
done
