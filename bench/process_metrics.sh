#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole-process figures of every program (see process_metrics.c), each
# program in turn with `tput clear` and /bin/true, in a fresh copy of the
# examples folder.
#   bench/process_metrics.sh [BUILD_DIR] [extra process_metrics options]
# RUNS (21), IDLE (5 s) and PROGRAMS (all) narrow a run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# Absolute, as the programs start in the copy of the examples.
build=$(cd "${1:-$here/../build/default}" && pwd) || exit 1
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
  [[ " ${PROGRAMS:-atten triode triode-results triode-network wideband devfile rfdesk4 netdraw netdraw-silent netdraw-sixel netdraw-kitty} " == *" $name "* ]] || return 0
  local prog=${name%%-*}
  "$pm" --label "$name" --runs "$runs" --idle "$idle" --cwd "$work" --marker "$marker" "$@" -- "$build/bin/$prog" || status=1
}

# Each session walks through the program's main screens; --shows names a text
# of each screen in turn, so a session that has lost its way fails.
measure atten 'KNOWN? ' \
  --session '10\r~\r~\r~\r~\r~20\r~.25\r~75\r~50\r~\r~3\r~\r~300\r~50\r~abc\r~' \
  --shows 'MAX INPUT POWER|INPUT  IMPEDANCE|OUTPUT IMPEDANCE|PI Attenuator Values|<CR> AGAIN|KNOWN?|Lowest Allowable Attenuation|KNOWN?'
triode_design='\r~3-500Z\r~\eOP~3000\r~300\r~500\r~2~1\r~14\r~'
measure triode '<CR> to Start' --before '\r~' \
  --session "${triode_design#\\r~}"'\e[B~\t~1~6\r~p~\e[A~\e[B~d~600\r~21\r~\e[B~m~' \
  --shows 'Enter Data File Name|Select Option Desired|DC PLATE VOLTAGE|Class of Operation|Enter FO|TOG DATA|PI OUTPUT|PI INPUT|PO POWER OUTPUT|Enter New FO|21.0 Mhz|DYNAMIC|Select Option Desired'
# The results page and the network page wait for keys too: their waiting
# figures alone (the keys flip between the pages, TAB toggles the input).
measure triode-results '<CR> to Start' --runs 0 --before "$triode_design" --keys '\e[B,\e[A' --shows 'TOG DATA  (M) MENU'
measure triode-network '<CR> to Start' --runs 0 --before "$triode_design"'\e[B~' --keys '\t' --shows 'PI OUTPUT'
measure wideband '<ESC> to Quit' --before 's~' \
  --session '10\r~20\r~r~50\r~12.5\r~16\r~\r~\eOP~\r~y~y~p~3\r~30\r~x~c~100\r~50\r~20\r~8\r~\r~n~' \
  --shows 'Enter Freq End Points|RESISTIVE [R] OR REACTIVE|HIGH IMPEDANCE PORT|LOW IMPEDANCE PORT|NETWORK ORDER|RESISTIVE LOAD|COMPONENT VALUES|Symbol Definitions|ANOTHER CALCULATION|BROADBAND MATCHING MENU|Capacitive|VALUE OF SHUNT  C|REACTIVE LOAD|COMPONENT VALUES|ANOTHER CALCULATION'
# devfile: an S-parameter file, then a Y-parameter one (converted to S); it
# stays at "Another File", as its "N" would start the main program in its place.
measure devfile 'To Return to Program' --before 's~' \
  --session 'bfr91\r~bi\r~8\r~500\r~1.9\r~500\r~35\r~30\r~-2\r~.8\r~90\r~5000\r~y~.28\r~-120\r~8.5\r~95\r~.06\r~60\r~.45\r~-30\r~y~E2ES\r~~y~y~j310\r~jf\r~10\r~200\r~2\r~200\r~30\r~10\r~-4\r~-1\r~y~5\r~10\r~40\r~-30\r~.5\r~90\r~1\r~20\r~y~J310Y\r~~' \
  --shows 'Specify BI(BJT)|Is Data Input Correct|SPECIFY S11(M)|Is S-Parameter Data Correct|Enter New Data File Name|E2ES.DAT|Another File|Y Parameter Entry|Is Data Input Correct|SPECIFY Y11(M)|Is Y-Parameter Data Correct|Enter New Data File Name|J310Y.DAT|Another File'
# rfdesk4: the mode code, then atten and devfile started from the menu and
# left again.
measure rfdesk4 'To Quit' --keys 'm,m,m' --session 'm~m~a~10\r~\r~\r~\r~\e~d~\e~ ~' \
  --shows 'KNOWN?|<CR> AGAIN|<ESC> To Quit|DATA FILE ENTRY|Press any key|<ESC> To Quit'
# netdraw's page is a picture: the marker is the cursor save before it.
measure netdraw '\e7' --keys '\r' --session '\r~\r~' --shows 'LO-Z MATCHING|BALUN'
measure netdraw-silent '\e7' --terminal silent --keys '\r' --session '\r~\r~'
measure netdraw-sixel '\e7' --terminal sixel --keys '\r' --session '\r~\r~'
measure netdraw-kitty '\e7' --terminal kitty --keys '\r' --session '\r~\r~'
exit $status
