#!/usr/bin/env bash
# The whole-process figures of every program (see process_metrics.c), each
# program in turn with `tput clear` and /bin/true, in a fresh copy of the
# examples folder.
#   bench/process_metrics.sh [BUILD_DIR] [extra process_metrics options]
# RUNS (21), IDLE (5 s) and PROGRAMS (all) narrow a run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/default}
shift $(( $# > 0 ? 1 : 0 ))
pm=$build/bench/process_metrics
[[ -x $pm ]] || { echo "build the benchmarks first ($pm missing)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/../examples/." "$work/"
cp "$build/bin/helva.fon" "$work/" 2>/dev/null
export RFDESK_PRINTER=$work/printer.txt
unset RFDESK_BLOCK
runs=${RUNS:-21}
idle=${IDLE:-5}
status=0

measure() {  # NAME MARKER [process_metrics options]
  local name=$1 marker=$2
  shift 2
  [[ " ${PROGRAMS:-atten triode wideband devfile rfdesk4 netdraw netdraw-silent netdraw-sixel} " == *" $name "* ]] || return 0
  local prog=${name%%-*}
  "$pm" --label "$name" --runs "$runs" --idle "$idle" --cwd "$work" --marker "$marker" "$@" -- "$build/bin/$prog" || status=1
}

measure atten 'KNOWN? ' \
  --session '10\r~\r~\r~\r~\r~20\r~.25\r~75\r~50\r~\r~3\r~\r~300\r~50\r~abc\r~'
measure triode '<CR> to Start' --before '\r~' \
  --session '3-500Z\r~\ePOP~3000\r~300\r~500\r~2~1\r~14\r~\e[B~m~\e[1;2P~'
measure wideband '<ESC> to Quit' --before 's~' \
  --session '10\r~20\r~r~50\r~12.5\r~16\r~\r~n~'
measure devfile 'To Return to Program' --before 's~' \
  --session 'bfr91\r~bi\r~8\r~500\r~1.9\r~500\r~35\r~30\r~-2\r~.8\r~90\r~5000\r~y~.28\r~-120\r~8.5\r~95\r~.06\r~60\r~.45\r~-30\r~y~E2ES\r~n~'
measure rfdesk4 'To Quit' --keys 'm,m,m' --session 'm~m~'
# netdraw's page is a picture: the marker is the cursor save before it.
measure netdraw '\e7' --keys '\r' --session '\r~\r~'
measure netdraw-silent '\e7' --terminal silent --keys '\r' --session '\r~\r~'
measure netdraw-sixel '\e7' --terminal sixel --keys '\r' --session '\r~\r~'
exit $status
