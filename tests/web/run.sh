#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser tests of the web edition, from a clean clone:
#
#   tests/web/run.sh [NAME-PATTERN...]     e.g. tests/web/run.sh 'typed ahead' 'Play again'
#
# Installs what the machine lacks with apt-get (the browsers of the engines chosen, Xvfb for
# WebKitGTK, Node and npm; Emscripten for the build), installs the tests' npm packages
# (tests/web/package-lock.json) with npm ci, builds the site with the "web" preset in
# $ZARN_WEB_BUILD_DIR (default build/web) and runs tests/web/*.test.mjs with node --test, one
# run per engine, the engines side by side. Each test case serves the site itself on
# 127.0.0.1 at a port of its own.
#
#   ZARN_WEB_BROWSERS=chromium,firefox,webkit   the engines (default all three)
#   ZARN_WEB_BUILD_DIR=build/web                the build folder (the site is its site/)
#   ZARN_WEB_SKIP_BUILD=1                       test the site as it stands
#
# A pattern keeps the tests whose name it matches (a regular expression; several: any).
# Each engine's report is in $ZARN_WEB_BUILD_DIR/web-tests/<engine>.log, with the screens and
# screenshots of its tests beside it. Exit status 0 when every test passed in every engine.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo"
here=$repo/tests/web

log() { echo "web tests: $*" >&2; }

build_dir=${ZARN_WEB_BUILD_DIR:-build/web}
[[ $build_dir = /* ]] || build_dir=$repo/$build_dir
site=$build_dir/site
artifacts=${ZARN_WEB_ARTIFACTS:-$build_dir/web-tests}
IFS=, read -r -a engines <<<"${ZARN_WEB_BROWSERS:-chromium,firefox,webkit}"
((${#engines[@]})) || { log "ZARN_WEB_BROWSERS names no engine"; exit 2; }

# -- what the machine lacks -----------------------------------------------------------------
need=()
for engine in "${engines[@]}"; do
  case $engine in
    chromium) [[ -x ${CHROMIUM:-/usr/bin/chromium} ]] || need+=(chromium) ;;
    firefox) [[ -x ${FIREFOX:-/usr/bin/firefox-esr} ]] || need+=(firefox-esr) ;;
    webkit)
      [[ -x ${WEBKIT_WEBDRIVER:-/usr/bin/WebKitWebDriver} ]] || need+=(webkit2gtk-driver)
      command -v Xvfb >/dev/null || need+=(xvfb)
      ;;
    *) log "ZARN_WEB_BROWSERS: no engine '$engine' (chromium, firefox, webkit)"; exit 2 ;;
  esac
done
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if [[ ${ZARN_WEB_SKIP_BUILD:-0} != 1 ]]; then
  command -v emcc >/dev/null || need+=(emscripten)
  # zarn-web.zip comes out the same bytes from every build only when made with zip.
  command -v zip >/dev/null || need+=(zip)
fi
if ((${#need[@]})); then
  log "installing ${need[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    log "not root: install ${need[*]} with apt-get first"
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# -- the tests' packages --------------------------------------------------------------------
# npm ci only when the installed packages are not those of the lock file: it empties
# node_modules first, which would pull it from under a run going on beside this one.
lock_sum=$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)
stamp=$here/node_modules/.zarn-package-lock.sha256
if [[ ! -f $stamp || $(cat "$stamp") != "$lock_sum" ]]; then
  log "installing the tests' npm packages"
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  echo "$lock_sum" >"$stamp"
fi

# -- the site -------------------------------------------------------------------------------
# Debian's Emscripten finds its acorn module through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [[ ${ZARN_WEB_SKIP_BUILD:-0} != 1 ]]; then
  log "building the site in $build_dir"
  cmake --preset web -B "$build_dir" >/dev/null
  cmake --build "$build_dir" -j >/dev/null
fi
for f in index.html zarn.js zarn.wasm xterm.js xterm.css; do
  [[ -f $site/$f ]] || { log "the build made no $site/$f"; exit 1; }
done

# -- the tests, an engine a run -------------------------------------------------------------
mkdir -p "$artifacts"
filter=()
for pattern in "$@"; do filter+=("--test-name-pattern=$pattern"); done
files=("$here"/*.test.mjs)
cores=$(nproc 2>/dev/null || echo 2)
# Half the cores' worth of browsers at a time: a browser runs several processes, and the
# timing of a loaded machine is not what a test of the page should meet.
per_engine=$(((cores + 2 * ${#engines[@]} - 1) / (2 * ${#engines[@]})))
((per_engine >= 1)) || per_engine=1

export ZARN_WEB_SITE=$site ZARN_WEB_ARTIFACTS=$artifacts ZARN_WEB_BUILD_DIR=$build_dir

run_engine() {
  local engine=$1
  local cmd=(node --test --test-concurrency="$per_engine"
    --test-reporter=tap --test-reporter-destination=stdout
    "${filter[@]}" "${files[@]}")
  # WebKitGTK has no headless mode: each of its browsers starts an Xvfb display of its own.
  ZARN_WEB_BROWSERS=$engine "${cmd[@]}" >"$artifacts/$engine.log" 2>&1
}

start=$SECONDS
pids=()
for engine in "${engines[@]}"; do
  rm -f "$artifacts/$engine.log"
  run_engine "$engine" &
  pids+=($!)
done
log "running ${#files[@]} test files in ${engines[*]} (${per_engine} files at a time each)"

status=0
declare -A rc
for i in "${!engines[@]}"; do
  rc[${engines[$i]}]=0
  wait "${pids[$i]}" || { rc[${engines[$i]}]=$?; status=1; }
done
elapsed=$((SECONDS - start))

# -- the reports ----------------------------------------------------------------------------
count() { # the number after "# $2" at the end of the TAP report $1, or 0
  local n
  n=$(grep -E "^# $2 [0-9]+$" "$1" 2>/dev/null | tail -1 | cut -d' ' -f3)
  echo "${n:-0}"
}
passed=0 failed=0 skipped=0
summary=()
for engine in "${engines[@]}"; do
  echo "=== $engine ==="
  sed 's/^/  /' "$artifacts/$engine.log"
  tap=$artifacts/$engine.log
  p=$(count "$tap" pass) f=$(($(count "$tap" fail) + $(count "$tap" cancelled))) s=$(count "$tap" skipped)
  if [[ ${rc[$engine]} -ne 0 && $f -eq 0 ]]; then f=1; fi # the run itself failed
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  summary+=("$engine: $p passed, $f failed, $s skipped")
done
for line in "${summary[@]}"; do log "$line"; done
log "$elapsed s for ${engines[*]} side by side, exit status $status"
echo "web: $passed passed, $failed failed, $skipped skipped"
exit "$status"
