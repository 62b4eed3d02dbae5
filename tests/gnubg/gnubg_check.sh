#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The SGF and .mat exports read by GNU Backgammon.
#
#   gnubg_check.sh EXPORT_FACTS CHECK_SCRIPT SCRATCH
#
# EXPORT_FACTS writes the exports of a table of games and the facts of their accounts into
# SCRATCH; gnubg runs CHECK_SCRIPT on them, which compares what gnubg read with the facts and
# replays the games within the usual rules through gnubg's strict `move`. The check fails on
# a fault the script reports and on any complaint of gnubg's importers or of `move` in its
# output. gnubg is installed with apt-get where it is missing; the check exits 77 (skipped)
# when that cannot be done.
set -euo pipefail

facts=$1
script=$2
scratch=$3

find_gnubg() {
  command -v gnubg || { [ -x /usr/games/gnubg ] && echo /usr/games/gnubg; } || true
}

gnubg=$(find_gnubg)
if [ -z "$gnubg" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "gnubg is not installed and apt-get needs root: skipped"
    exit 77
  elif ! command -v apt-get >/dev/null; then
    echo "gnubg is not installed and there is no apt-get: skipped"
    exit 77
  fi
  echo "installing gnubg"
  mkdir -p "$scratch"
  { DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gnubg; } \
    >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; echo "apt-get could not install gnubg: skipped"; exit 77; }
  gnubg=$(find_gnubg)
  [ -n "$gnubg" ] || { echo "gnubg installed but not found: skipped"; exit 77; }
fi

rm -rf "$scratch"
mkdir -p "$scratch/exports"
"$facts" "$scratch/exports"

ZARN_GNUBG_CASES="$scratch/exports" "$gnubg" -t -q -r -p "$script" </dev/null >"$scratch/gnubg.log" 2>&1 || {
  cat "$scratch/gnubg.log"
  echo "gnubg failed"
  exit 1
}

status=0
# The last export gnubg began with each complaint, to say which one it was.
complaints=$(awk '/^ZARN-(IMPORT|REPLAY) / { at = $2 }
                  /Unrecognised|WARNING|doesn.t follow|Illegal or unparsable move/ { print at ": " $0 }' \
             "$scratch/gnubg.log")
if [ -n "$complaints" ]; then
  echo "$complaints"
  status=1
fi
if grep '^ZARN-FAULT ' "$scratch/gnubg.log"; then status=1; fi
if ! grep -q '^ZARN-CHECKED [1-9][0-9]* cases, 0 faults$' "$scratch/gnubg.log"; then
  tail -n 20 "$scratch/gnubg.log"
  echo "gnubg's check did not finish"
  status=1
fi
grep '^ZARN-CHECKED ' "$scratch/gnubg.log" || true
exit $status
