#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package of a build tree.
#
#   package_check.sh deb     CPACK BUILD_DIR SOURCE_DIR SCRATCH
#   package_check.sh lintian SCRATCH
#   package_check.sh desktop SOURCE_DIR SCRATCH
#
# "deb" makes the package with CPack into SCRATCH, checks its file list and control fields
# and the desktop entry, metainfo and icons in it, unpacks it and plays an example session
# with the unpacked program. "lintian" runs lintian on the package that "deb" left in
# SCRATCH, and exits 77 (skipped) when lintian is missing. "desktop" runs the desktop's own
# checkers on the package that "deb" unpacked: desktop-file-validate on the desktop entry and
# appstreamcli on the metainfo; and it holds every committed web/icon-N.png to rsvg-convert's
# drawing of web/icon.svg at N pixels, byte for byte (rsvg-convert draws the same bytes each
# time), as web/make_icons.sh made them. It installs desktop-file-utils, appstream and
# librsvg2-bin with apt-get where they are missing, and exits 77 (skipped, after the checks
# it could run) when that cannot be done.
set -euo pipefail

fail() {
  echo "package check: $*" >&2
  exit 1
}

# The desktop's name for the game, as cmake/packaging.cmake sets it, and the icon's sizes in
# the package.
app_id=io.github.zarn.backgammon
icon_sizes=(48 64 128 256 512)

# "WIDTH HEIGHT" as a PNG file's header gives them: the signature, then the IHDR chunk with
# the width and height, big-endian; "no PNG header" for a file that does not start so.
png_size() {
  if [[ $(od -An -tx1 -N16 "$1" | tr -d ' \n') != 89504e470d0a1a0a0000000d49484452 ]]; then
    echo "no PNG header"
    return
  fi
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

mode=${1:?mode}

if [[ $mode == lintian ]]; then
  scratch=${2:?scratch}
  if ! command -v lintian >/dev/null; then
    echo "lintian is not installed: skipped"
    exit 77
  fi
  debs=("$scratch"/out/zarn_*.deb)
  [[ -f ${debs[0]} ]] || fail "no package in $scratch/out (the package_deb test makes it)"
  # Errors fail the test; warnings and the rest are shown, down to the pedantic tags.
  status=0
  report=$(lintian --fail-on error --display-info --pedantic "${debs[0]}") || status=$?
  [[ -z $report ]] || echo "$report"
  ((status == 0)) || fail "lintian found errors"
  # Not one tag, of any kind, of the desktop entry, the metainfo or the icons.
  desktop_tags=$(grep -E 'usr/share/(applications|metainfo|icons)/|: (desktop|appstream|menu|icon|image)-' \
    <<<"$report" || true)
  [[ -z $desktop_tags ]] || fail "lintian on the desktop files: $desktop_tags"
  exit
fi

if [[ $mode == desktop ]]; then
  source=${2:?source dir} scratch=${3:?scratch}
  root=$scratch/root
  [[ -d $root/usr ]] || fail "no unpacked package in $root (the package_deb test makes it)"
  # The checkers, each with its Debian package.
  declare -A packages=([desktop-file-validate]=desktop-file-utils [appstreamcli]=appstream
    [rsvg-convert]=librsvg2-bin)
  need=()
  for tool in desktop-file-validate appstreamcli rsvg-convert; do
    command -v "$tool" >/dev/null || need+=("${packages[$tool]}")
  done
  if ((${#need[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
      echo "not root: apt-get cannot install ${need[*]}"
    elif ! command -v apt-get >/dev/null; then
      echo "no apt-get to install ${need[*]}"
    else
      echo "installing ${need[*]}"
      { DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"; } \
        >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; echo "apt-get failed"; }
    fi
  fi
  missing=()
  have() { command -v "$1" >/dev/null || { missing+=("$1"); false; }; }
  entry=$root/usr/share/applications/$app_id.desktop
  metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
  if have desktop-file-validate; then
    # It prints nothing for an entry without errors, warnings or hints.
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [[ -z $report ]] || fail "desktop-file-validate: $report"
    echo "desktop-file-validate: nothing to say of $app_id.desktop"
  fi
  if have appstreamcli; then
    # --strict fails on every issue above the pedantic ones, which are shown.
    appstreamcli validate --no-net --strict --pedantic --explain "$metainfo" ||
      fail "appstreamcli refuses the metainfo"
  fi
  if have rsvg-convert; then
    # Each committed PNG is the SVG as rsvg-convert draws it at the size its name gives.
    rm -rf "$scratch/rsvg" "$scratch/made"
    mkdir -p "$scratch/rsvg"
    shopt -s nullglob
    committed=("$source"/web/icon-*.png)
    shopt -u nullglob
    ((${#committed[@]})) || fail "no web/icon-*.png"
    for png in "${committed[@]}"; do
      name=$(basename "$png")
      [[ $name =~ ^icon-([1-9][0-9]*)\.png$ ]] || fail "web/$name: not icon-N.png"
      size=${BASH_REMATCH[1]}
      header=$(png_size "$png")
      [[ $header == "$size $size" ]] || fail "web/$name is not a ${size}x$size PNG file: $header"
      rsvg-convert -w "$size" -h "$size" -o "$scratch/rsvg/$name" "$source/web/icon.svg" ||
        fail "rsvg-convert cannot draw web/icon.svg at $size pixels"
      cmp "$png" "$scratch/rsvg/$name" ||
        fail "web/$name is not web/icon.svg as rsvg-convert draws it (run web/make_icons.sh)"
    done
    echo "rsvg-convert draws each of ${committed[*]##*/} as committed"
    # And web/make_icons.sh makes exactly those files.
    "$source/web/make_icons.sh" "$scratch/made" || fail "web/make_icons.sh failed"
    made=$(cd "$scratch/made" && ls -A)
    [[ $made == "$(cd "$source/web" && ls icon-*.png)" ]] ||
      fail "web/make_icons.sh makes ${made//$'\n'/ }, not the committed ${committed[*]##*/}"
    for png in "${committed[@]}"; do
      cmp "$png" "$scratch/made/$(basename "$png")" || fail "web/make_icons.sh draws another $png"
    done
  fi
  if ((${#missing[@]})); then
    echo "${missing[*]} not there: those checks skipped"
    exit 77
  fi
  exit
fi

[[ $mode == deb ]] || fail "unknown mode $mode"
cpack=${2:?cpack} build=${3:?build dir} source=${4:?source dir} scratch=${5:?scratch}
build=$(realpath "$build") source=$(realpath "$source") scratch=$(realpath -m "$scratch")
arch=$(dpkg --print-architecture)

rm -rf "$scratch"
mkdir -p "$scratch/out"
if ! "$cpack" -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack failed"
fi
shopt -s nullglob
debs=("$scratch"/out/*.deb)
shopt -u nullglob
[[ ${#debs[@]} == 1 ]] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}
[[ $(basename "$deb") == zarn_2.1-*_"$arch".deb ]] || fail "package file name $(basename "$deb")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == zarn ]] || fail "Package: $(field Package)"
version=$(field Version)
[[ $version =~ ^2\.1-[0-9]+$ ]] || fail "Version: $version"
[[ $(basename "$deb") == "zarn_${version}_$arch.deb" ]] || fail "file name does not match Version $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Section) == games ]] || fail "Section: $(field Section)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
depends=$(field Depends)
for lib in libc6 libreadline8; do
  [[ $depends =~ (^|[ ,])$lib([ ,]|$) ]] || fail "Depends lacks $lib: $depends"
done
# The C++ runtime is linked into the program: the package needs none.
[[ $depends != *libstdc++* && $depends != *libgcc* ]] || fail "Depends names the C++ runtime: $depends"
description=$(field Description)
summary=${description%%$'\n'*}
[[ -n $summary && ${summary,,} != zarn* ]] || fail "short description: $summary"
[[ $description == *$'\n'* ]] || fail "no extended description"

# Exactly these files and folders, owned by root, with the usual modes.
expected=$(cat <<'EOF'
drwxr-xr-x ./usr/
drwxr-xr-x ./usr/games/
-rwxr-xr-x ./usr/games/zarn
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/applications/
-rw-r--r-- ./usr/share/applications/io.github.zarn.backgammon.desktop
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/zarn/
-rw-r--r-- ./usr/share/doc/zarn/changelog.Debian.gz
-rw-r--r-- ./usr/share/doc/zarn/copyright
drwxr-xr-x ./usr/share/icons/
drwxr-xr-x ./usr/share/icons/hicolor/
drwxr-xr-x ./usr/share/icons/hicolor/128x128/
drwxr-xr-x ./usr/share/icons/hicolor/128x128/apps/
-rw-r--r-- ./usr/share/icons/hicolor/128x128/apps/io.github.zarn.backgammon.png
drwxr-xr-x ./usr/share/icons/hicolor/256x256/
drwxr-xr-x ./usr/share/icons/hicolor/256x256/apps/
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/io.github.zarn.backgammon.png
drwxr-xr-x ./usr/share/icons/hicolor/48x48/
drwxr-xr-x ./usr/share/icons/hicolor/48x48/apps/
-rw-r--r-- ./usr/share/icons/hicolor/48x48/apps/io.github.zarn.backgammon.png
drwxr-xr-x ./usr/share/icons/hicolor/512x512/
drwxr-xr-x ./usr/share/icons/hicolor/512x512/apps/
-rw-r--r-- ./usr/share/icons/hicolor/512x512/apps/io.github.zarn.backgammon.png
drwxr-xr-x ./usr/share/icons/hicolor/64x64/
drwxr-xr-x ./usr/share/icons/hicolor/64x64/apps/
-rw-r--r-- ./usr/share/icons/hicolor/64x64/apps/io.github.zarn.backgammon.png
drwxr-xr-x ./usr/share/icons/hicolor/scalable/
drwxr-xr-x ./usr/share/icons/hicolor/scalable/apps/
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/io.github.zarn.backgammon.svg
drwxr-xr-x ./usr/share/lintian/
drwxr-xr-x ./usr/share/lintian/overrides/
-rw-r--r-- ./usr/share/lintian/overrides/zarn
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man6/
-rw-r--r-- ./usr/share/man/man6/zarn.6.gz
drwxr-xr-x ./usr/share/metainfo/
-rw-r--r-- ./usr/share/metainfo/io.github.zarn.backgammon.metainfo.xml
EOF
)
listing=$(dpkg-deb -c "$deb")
actual=$(awk '{ print $1, $6 }' <<<"$listing" | LC_ALL=C sort -k2)
if [[ $actual != "$expected" ]]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the package holds other files than expected (above: - expected, + actual)"
fi
owners=$(awk '$2 != "root/root"' <<<"$listing")
[[ -z $owners ]] || fail "files not owned by root: $owners"

# The unpacked files.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/games/zarn
[[ -x $program ]] || fail "the program is not executable"
if command -v readelf >/dev/null; then
  ! readelf -S "$program" | grep -q '\.symtab' || fail "the program is not stripped"
fi
for gz in "$root"/usr/share/man/man6/zarn.6.gz "$root"/usr/share/doc/zarn/changelog.Debian.gz; do
  gzip -t "$gz" || fail "$gz is not gzip data"
  # Made with gzip -n: no file name (flag bit 3) and no time stamp, so that the package is
  # the same from one build to the next.
  read -r flags mtime < <(od -An -tu1 -j3 -N5 "$gz" | awk '{ print $1, $2 + $3 + $4 + $5 }')
  ((flags & 8)) && fail "$gz keeps a file name"
  ((mtime == 0)) || fail "$gz keeps a time stamp"
done
gzip -dc "$root"/usr/share/man/man6/zarn.6.gz | cmp - "$source/doc/zarn.6" ||
  fail "the packaged manual page differs from doc/zarn.6"
changelog=$(gzip -dc "$root"/usr/share/doc/zarn/changelog.Debian.gz)
[[ ${changelog%%$'\n'*} == "zarn ($version) "* ]] || fail "changelog heading: ${changelog%%$'\n'*}"
copyright=$root/usr/share/doc/zarn/copyright
[[ $(head -n1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  fail "copyright is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "copyright names no GPL-3+ licence"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "copyright does not point to GPL-3"

# The desktop entry: the packaged program, in a terminal, with the packaged icon. Exec=zarn
# finds /usr/games/zarn on Debian's PATH, which holds /usr/games.
entry=$root/usr/share/applications/$app_id.desktop
for line in '[Desktop Entry]' Type=Application Exec=zarn "Icon=$app_id" Terminal=true \
  'Categories=Game;BoardGame;'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks the line $line"
done
for key in Name Comment; do
  grep -qE "^$key=.+" "$entry" || fail "the desktop entry has no $key"
done
grep -qE '^Keywords=.+;$' "$entry" || fail "the desktop entry has no Keywords ending with ;"
# The metainfo names the desktop entry and the program as the package holds them, and this
# version as its latest release, on the changelog's date.
metainfo_fields=$(/usr/bin/python3 -c '
import sys, xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
release = root.find("releases/release")
print(root.get("type"), root.findtext("id"), root.findtext("launchable[@type=\"desktop-id\"]"),
      root.findtext("provides/binary"), root.findtext("project_license"), release.get("version"),
      release.get("date"), root.find("content_rating").get("type"))
' "$root/usr/share/metainfo/$app_id.metainfo.xml") || fail "the metainfo cannot be read"
changelog_date=$(sed -n 's/^ -- .*>  //p' <<<"$changelog")
expected_fields="desktop-application $app_id $app_id.desktop zarn GPL-3.0-or-later ${version%-*}"
expected_fields+=" $(date -u -d "$changelog_date" +%F) oars-1.1"
[[ $metainfo_fields == "$expected_fields" ]] ||
  fail "the metainfo says: $metainfo_fields; expected: $expected_fields"
# The icon: the page's SVG as it is, and the committed PNGs of the sizes their folders name.
icons=$root/usr/share/icons/hicolor
cmp "$icons/scalable/apps/$app_id.svg" "$source/web/icon.svg" || fail "the SVG icon is not web/icon.svg"
for size in "${icon_sizes[@]}"; do
  png=$icons/${size}x$size/apps/$app_id.png
  cmp "$png" "$source/web/icon-$size.png" || fail "$png is not web/icon-$size.png"
  header=$(png_size "$png")
  [[ $header == "$size $size" ]] || fail "$png is not a ${size}x$size PNG file: $header"
  # Every chunk's CRC, the zlib stream and the rows, read whole.
  /usr/bin/python3 "$source/tests/tools/png-pixels" size "$png" >/dev/null || fail "$png cannot be read"
done

# The unpacked program plays a whole game against the computer and writes its record file.
example=$source/tests/data/examples/04-against-the-computer-level-2
mkdir "$scratch/run"
status=0
(cd "$scratch/run" && "$program" <"$example/input.txt" >output.txt) || status=$?
[[ $status == 0 ]] || fail "the program exited with status $status"
/usr/bin/python3 "$source/tests/tools/compare-transcript" "$example/expected-output.txt" \
  "$scratch/run/output.txt" || fail "the session's output differs"
cmp "$example/expected-DORIVORC.DAT" "$scratch/run/DORIVORC.DAT" || fail "the record file differs"
echo "package $(basename "$deb") checked"
