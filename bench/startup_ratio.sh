#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of the static build beside the dynamic (packaged) programs, each as
# a ratio to `tput clear` measured in the same run (see process_metrics.c):
# the programs of both builds in turn, RUNS starts each, in a fresh copy of
# the examples folder.
#   bench/startup_ratio.sh [STATIC_BUILD [DYNAMIC_BIN]]
# STATIC_BUILD is a default-preset build (its bin/ and bench/process_metrics;
# build/default); DYNAMIC_BIN the folder of the dynamic programs: /usr/bin
# with the Debian package installed (the default), or the bin/ of a Debian
# build tree (obj-*/bin). RUNS (21) and PROGRAMS narrow a run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
static=$(cd "${1:-$here/../build/default}" && pwd) || exit 1
dynamic=$(cd "${2:-/usr/bin}" && pwd) || exit 1
pm=$static/bench/process_metrics
[[ -x $pm ]] || { echo "build the benchmarks first ($pm missing)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/../examples/." "$work/"
export RFDESK_PRINTER=$work/printer.txt
unset RFDESK_BLOCK RFDESK_DATA RFDESK_GRAPHICS
runs=${RUNS:-21}
status=0

# NAME MARKER COMMAND... : the start-up figure of one build's program.
one() {
  local label=$1 marker=$2 terminal=$3
  shift 3
  "$pm" --label "$label" --runs "$runs" --idle 0.2 --terminal "$terminal" --cwd "$work" --marker "$marker" -- "$@" |
    sed -n 's/^\([^ ]*\) *start *\([0-9.]*\) ms.*tput clear \([0-9.]*\) ms.*ratio to tput \([0-9.]*\).*/\2 \3 \4/p'
}

printf '%-24s %10s %8s %10s %8s  %s\n' program static "to tput" dynamic "to tput" "dynamic/static"
row() {  # NAME MARKER TERMINAL PROGRAM [ARGS...]
  local name=$1 marker=$2 terminal=$3 prog=$4
  shift 4
  [[ " ${PROGRAMS:-atten triode wideband devfile rfdesk4 netdraw netdraw-sixel netdraw-kitty rfdesk-version rfdesk-atten} " == *" $name "* ]] || return 0
  local s d
  s=$(one "$name" "$marker" "$terminal" "$static/bin/$prog" "$@")
  d=$(one "$name" "$marker" "$terminal" "$dynamic/$prog" "$@")
  if [[ -z $s || -z $d ]]; then
    echo "$name: no figure (static: '$s', dynamic: '$d')" >&2
    status=1
    return
  fi
  read -r s_ms s_tput s_ratio <<<"$s"
  read -r d_ms d_tput d_ratio <<<"$d"
  printf '%-24s %7.2f ms %8.2f %7.2f ms %8.2f  %.2f\n' "$name" "$s_ms" "$s_ratio" "$d_ms" "$d_ratio" \
    "$(awk -v a="$d_ratio" -v b="$s_ratio" 'BEGIN { print a / b }')"
}

row atten 'KNOWN? ' xterm atten
row triode '<CR> to Start' xterm triode
row wideband '<ESC> to Quit' xterm wideband
row devfile 'To Return to Program' xterm devfile
row rfdesk4 'To Quit' xterm rfdesk4
row netdraw '\e7' xterm netdraw
row netdraw-sixel '\e7' sixel netdraw
row netdraw-kitty '\e7' kitty netdraw
row rfdesk-version 'RF Desk' xterm rfdesk --version
row rfdesk-atten 'PI' xterm rfdesk atten --db 10
exit $status
