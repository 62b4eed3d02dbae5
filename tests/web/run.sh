#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser tests of the web edition, from a clean clone:
#
#   tests/web/run.sh [unittest arguments, e.g. -k typed_ahead]
#
# Installs what the machine lacks (Chromium, its driver, Selenium; Emscripten for the
# build) with apt-get, builds the site with the "web" presets, serves build/web/site on
# 127.0.0.1 at a free port and runs tests/web/test_*.py with Debian's Python, which has
# Selenium. ZARN_WEB_SKIP_BUILD=1 tests the site as it stands. Exit status 0 when every
# test passed.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo"
py=/usr/bin/python3

log() { echo "web tests: $*" >&2; }

# -- what the machine lacks -----------------------------------------------------------------
need=()
command -v "${CHROMIUM:-chromium}" >/dev/null || need+=(chromium)
command -v "${CHROMEDRIVER:-chromedriver}" >/dev/null || need+=(chromium-driver)
[[ -x $py ]] && "$py" -c 'import selenium' 2>/dev/null || need+=(python3-selenium)
if [[ ${ZARN_WEB_SKIP_BUILD:-0} != 1 ]]; then
  command -v emcc >/dev/null || need+=(emscripten)
  command -v npm >/dev/null || need+=(npm)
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

# -- the site -------------------------------------------------------------------------------
# Debian's Emscripten finds its acorn module through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [[ ${ZARN_WEB_SKIP_BUILD:-0} != 1 ]]; then
  log "building the site"
  cmake --preset web >/dev/null
  cmake --build --preset web -j >/dev/null
fi
site=$repo/build/web/site
for f in index.html zarn.js zarn.wasm xterm.js xterm.css; do
  [[ -f $site/$f ]] || { log "the build made no $site/$f"; exit 1; }
done

# -- the server -----------------------------------------------------------------------------
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zarn-web-run.XXXXXX")
server=
cleanup() {
  if [[ -n $server ]] && kill -0 "$server" 2>/dev/null; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

free_port() {
  "$py" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

up=
for attempt in 1 2 3; do
  port=$(free_port)
  "$py" -m http.server --bind 127.0.0.1 --directory "$site" "$port" \
    >"$scratch/server.log" 2>&1 &
  server=$!
  for _ in $(seq 50); do
    if ! kill -0 "$server" 2>/dev/null; then break; fi
    if "$py" -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=1)' \
      "http://127.0.0.1:$port/index.html" 2>/dev/null; then
      up=1
      break
    fi
    sleep 0.1
  done
  [[ -n $up ]] && break
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
done
[[ -n $up ]] || { log "the file server did not start"; cat "$scratch/server.log" >&2; exit 1; }
log "serving $site at http://127.0.0.1:$port/"

# -- the tests ------------------------------------------------------------------------------
export ZARN_WEB_URL=http://127.0.0.1:$port/
export ZARN_WEB_SITE=$site
start=$SECONDS
status=0
"$py" -m unittest discover -s "$repo/tests/web" -p 'test_*.py' -v "$@" || status=$?
log "$((SECONDS - start)) s of tests, exit status $status"
exit "$status"
