#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A self-play game in WebAssembly under Node against the same game natively, in one run:
# each bench's in-process figure taken in turn, five times, and the best of each compared.
# Usage: bench/web_vs_native.sh [native zarn_bench] [web zarn_bench.js]
set -eu
native=${1:-build/bench/bench/zarn_bench}
web=${2:-build/web-bench/bench/zarn_bench.js}
figure() {  # the microseconds per game from a bench's self-play line
  sed -n 's/.* written in .* pieces, \([0-9.]*\) us per game.*/\1/p'
}
best_native=
best_web=
for run in 1 2 3 4 5; do
  n=$("$native" --self-play-only | figure)
  w=$(node "$web" --self-play-only | figure)
  [ -n "$n" ] && [ -n "$w" ] || { echo "a bench printed no self-play figure" >&2; exit 1; }
  best_native=$(printf '%s\n%s\n' "$n" "${best_native:-$n}" | sort -g | head -n 1)
  best_web=$(printf '%s\n%s\n' "$w" "${best_web:-$w}" | sort -g | head -n 1)
done
echo "self-play game: native $best_native us, WebAssembly $best_web us," \
  "ratio $(echo "$best_web $best_native" | awk '{ printf "%.2f", $1 / $2 }') (best of 5 each, in turn)"
