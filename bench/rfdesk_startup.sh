#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# rfdesk's cold start beside the static atten's and /bin/true's, measured in
# one run (bench/exec_loop.c: the commands in turn, RUNS rounds, medians):
#   bench/rfdesk_startup.sh [BIN_DIR [EXEC_LOOP]]
# BIN_DIR holds rfdesk and atten (build/default/bin); RUNS (400) narrows a run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../build/default/bin}" && pwd) || exit 1
loop=${2:-$bin/../bench/exec_loop}
[[ -x $loop ]] || { echo "build the benchmarks first ($loop missing)" >&2; exit 1; }
runs=${RUNS:-400}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset RFDESK_GRAPHICS

"$loop" "$runs" \
  true /bin/true :: \
  atten-version "$bin/atten" --version :: \
  rfdesk-version "$bin/rfdesk" --version :: \
  rfdesk-atten "$bin/rfdesk" atten --db 10 --zi 50 --zo 50 :: \
  rfdesk-wideband "$bin/rfdesk" wideband --f1 5 --f2 30 --rh 50 --rl 12.5 --order 8 >"$work/figures" || exit 1

awk '
  { label[NR] = $1; median[NR] = $2; least[NR] = $3; status[NR] = $4; if ($1 == "true") t = $2; if ($1 == "atten-version") a = $2 }
  END {
    printf "%-18s %10s %10s %9s %12s\n", "command", "median us", "least us", "to true", "to atten -v"
    bad = 0
    for (i = 1; i <= NR; ++i) {
      printf "%-18s %10.1f %10.1f %9.2f %12.2f%s\n", label[i], median[i], least[i], median[i] / t, median[i] / a,
             status[i] != 0 ? "  (failed: " status[i] ")" : ""
      if (status[i] != 0) bad = 1
    }
    exit bad
  }' "$work/figures"
