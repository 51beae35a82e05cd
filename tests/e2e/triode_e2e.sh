#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# triode in a real terminal as a new user runs it: every design mode, both
# pages, each of the eight network items, TAB, a new frequency, a dynamic
# re-analysis, printed reports in the spool file, a failed load and quitting.
here=$(cd "$(dirname "$0")" && pwd)
bin=${RF_BIN:?set RF_BIN to the folder of the built programs}
work=$(mktemp -d)
trap 'rm -rf "$work"; e2e_cleanup' EXIT
cp "$here"/../../examples/*.TUB "$work"/
export RFDESK_PRINTER="$work/report.txt"
source "$here/lib.sh"

# report_mark notes the spool file's end; report_has waits up to 5 s for TEXT
# in what was spooled after the mark (its lines end CR LF).
report_from=1
report_mark() { report_from=$(($(cat "$RFDESK_PRINTER" 2>/dev/null | wc -l) + 1)); }
report_has() {
  local i
  for i in $(seq 50); do
    tail -n "+$report_from" "$RFDESK_PRINTER" 2>/dev/null | tr -d '\r' | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "FAIL: '$1' not in the printed report" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
}

e2e_start tr "$work" "$bin/triode"
e2e_expect tr "<CR> to Start"
e2e_keys tr Enter
e2e_expect tr "3-500Z  .TUB"
e2e_expect tr "Enter Data File Name (.TUB assumed)"
e2e_keys tr :3-500Z Enter
e2e_expect tr "Select Option Desired"

# Mode Z: power given.
e2e_keys tr F1
e2e_expect tr "DC PLATE VOLTAGE"
e2e_expect tr ".95 *  4000V =  3800V"
e2e_keys tr :3000 Enter
e2e_expect tr " 200 TO  400 Volts Suggested"
e2e_keys tr :300 Enter
e2e_expect tr "PO POWER OUTPUT (Watts)"
e2e_keys tr :500 Enter
e2e_expect tr "Class of Operation"
e2e_keys tr 2
e2e_expect tr "NUMBER OF TUBES IN PARALLEL"
e2e_keys tr :1 Enter
e2e_expect tr "Enter FO (MHZ)"
e2e_keys tr :14 Enter
e2e_expect tr "(1) AB2 Biased 3-500Z @   14.0 Mhz"
e2e_expect tr "Design Plate RL    =  7290.0"
e2e_expect tr "Po @ Plate (PEP)   =   500.0   W"
e2e_expect tr "TOG DATA  (M) MENU  (F) FILE  (Q) QUIT"

# The network page and its eight items.
e2e_keys tr Down
e2e_expect tr "T  INPUT"
e2e_expect tr "PI OUTPUT"
e2e_expect tr "For RFC - Enter Ind. as Neg., Cap. as Pos. Value"
e2e_keys tr 1 :6 Enter
e2e_expect tr "1 QL      6.0"
e2e_keys tr 3 :-20 Enter
e2e_expect tr "3 RFC    20.000 UH"
e2e_keys tr 4 :75 Enter
e2e_expect tr "4 RS     75.0 OHMS"
e2e_keys tr 5 :10 Enter
e2e_expect tr "5 QL     10.0"
e2e_keys tr 6 :500 Enter
e2e_expect tr "6 RX    500.0 OHMS"
e2e_keys tr 7 :-60 Enter
e2e_expect tr "7 RFC    60.000 UH"
e2e_keys tr 8 :75 Enter
e2e_expect tr "8 RL     75.0 OHMS"
e2e_keys_expect tr "PI INPUT" Tab
# Printing leaves the page as it was.
report_mark
e2e_keys_same tr p
report_has "PI MATCH INPUT"
report_has "          RS  =    75.0   OHMS "
report_has "          RL  =    75.0   OHMS "
report_has "          RFC =    60.000 UH "
report_has "          QL  =    10.0"

# Up to the results page and back: both put back as they were left.
e2e_keys tr Up
e2e_expect tr "Po @ Plate (PEP)   =   500.0   W"
e2e_keys tr Down
e2e_expect tr "PI INPUT"
e2e_expect tr "8 RL     75.0 OHMS"

# Item 2: a new frequency redraws the results page.
e2e_keys tr 2 :21 Enter
e2e_expect tr "(1) AB2 Biased 3-500Z @   21.0 Mhz"
e2e_keys tr Down
e2e_expect tr "T  INPUT"
e2e_expect tr "2 FO     21.00 MHZ"

# Dynamic re-analysis at 300 W, design frequency.
e2e_keys tr d
e2e_expect tr "PO POWER OUTPUT (Watts)"
e2e_keys tr :300 Enter
e2e_expect tr "Enter New FO (MHZ)"
e2e_keys tr :0 Enter
e2e_expect tr "Po @ Plate (PEP)   =   300.0   W"
e2e_expect tr "@   14.0 Mhz"
e2e_keys tr Down
e2e_expect tr "2 FO     14.00 MHZ"
# Items are locked now: "1" opens no entry, yet the report still prints.
e2e_keys_same tr 1
report_mark
e2e_keys_same tr P
report_has "Po @ Plate (PEP)   =   300.0   Watts"
e2e_keys tr m
e2e_expect tr "Select Option Desired"

# Modes Y, WW and W with the same tube.
e2e_keys tr F2 :3000 Enter :300 Enter 2 :1 Enter :7290 Enter :14 Enter
e2e_expect tr "Po @ Plate (PEP)   =   500.0   W"
e2e_keys tr M F3 :3000 Enter :300 Enter :.25 Enter 2 :1 Enter :7290 Enter :7 Enter
e2e_expect tr "@    7.0 Mhz"
e2e_expect tr "Plate Current DC   =     0.250 A"
e2e_keys tr Down
e2e_expect tr "PI OUTPUT"
e2e_keys tr M F4 :3000 Enter :.25 Enter 2 :1 Enter :7290 Enter :3.5 Enter
e2e_expect tr "@    3.5 Mhz"
e2e_expect tr "DC Plate Voltage   =  3000.0   V"

# Another tube from the menu with Esc, and its design.
e2e_keys tr M Escape
e2e_expect tr "8877    .TUB"
e2e_keys tr :8877 Enter F1 :3500 Enter :250 Enter :1200 Enter 2 :1 Enter :14 Enter
e2e_expect tr "(1) AB2 Biased 8877 @   14.0 Mhz"
e2e_expect tr "Po @ Plate (PEP)   =  1200.0   W"

# A name typed with its extension is not found; "Y" asks again.
e2e_keys tr f :811A.TUB Enter
e2e_expect tr "File Not Found"
e2e_expect tr "TRY AGAIN (Y) OR EXIT (X)?"
e2e_keys tr y
e2e_expect tr "Enter Data File Name (.TUB assumed)"
e2e_keys tr :811A Enter F1 :1500 Enter :200 Enter :170 Enter 2 :1 Enter :7 Enter
e2e_expect tr "(1) AB2 Biased 811A @    7.0 Mhz"
e2e_keys tr q
e2e_expect tr "[exited 0]"
e2e_stop tr

# Quitting from the main menu and from the error panel.
e2e_start f9 "$work" "$bin/triode"
e2e_keys f9 Enter :3-500Z Enter F9
e2e_expect f9 "[exited 0]"
e2e_stop f9
e2e_start x "$work" "$bin/triode"
e2e_keys x Enter :NOPE Enter
e2e_expect x "File Not Found"
e2e_keys x x
e2e_expect x "[exited 0]"
e2e_stop x

# X clears the screen also where there is no alternate screen to go back from
# (tmux with it switched off, the Linux console): the panel must not stay.
_tmux set -g alternate-screen off
for term in xterm-256color linux; do
  _tmux new-session -d -s "plain-$term" -x 80 -y 25 -c "$work" \
    "env TERM=$term LANG=C.UTF-8 $(printf '%q' "$bin/triode"); echo \"[exited \$?]\"; sleep 3600"
  e2e_ready "plain-$term"
  e2e_keys "plain-$term" Enter :NOPE Enter
  e2e_expect "plain-$term" "TRY AGAIN (Y) OR EXIT (X)?"
  e2e_keys "plain-$term" x
  e2e_expect "plain-$term" "[exited 0]"
  if e2e_screen "plain-$term" | grep -qE 'ERROR|File Not Found|TRY AGAIN|[║═]'; then
    echo "FAIL: TERM=$term without an alternate screen: the error panel is still shown after X:" >&2
    e2e_screen "plain-$term" >&2
    E2E_FAILS=$((E2E_FAILS + 1))
  fi
  e2e_stop "plain-$term"
done
_tmux set -g alternate-screen on

e2e_finish
