#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package of a build tree.
#
#   package_check.sh deb     CPACK BUILD_DIR SOURCE_DIR SCRATCH
#   package_check.sh lintian SCRATCH
#
# "deb" makes the package with CPack into SCRATCH, checks its file list and control fields,
# unpacks it and plays an example session with the unpacked program. "lintian" runs lintian
# on the package that "deb" left in SCRATCH, and exits 77 (skipped) when lintian is missing.
set -euo pipefail

fail() {
  echo "package check: $*" >&2
  exit 1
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
  # Errors fail the test; warnings and the rest are shown.
  lintian --fail-on error --display-info "${debs[0]}"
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
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/zarn/
-rw-r--r-- ./usr/share/doc/zarn/changelog.Debian.gz
-rw-r--r-- ./usr/share/doc/zarn/copyright
drwxr-xr-x ./usr/share/lintian/
drwxr-xr-x ./usr/share/lintian/overrides/
-rw-r--r-- ./usr/share/lintian/overrides/zarn
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man6/
-rw-r--r-- ./usr/share/man/man6/zarn.6.gz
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
