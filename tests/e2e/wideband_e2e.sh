#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wideband in a real terminal as a new user meets it: the worked designs, help
# on both prompts, a printout, the precision message, the error panel, a second
# pass and the ways out.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bin=${RF_BIN:?set RF_BIN to the folder of the built programs}
work=$(mktemp -d)
trap 'rm -rf "$work"; e2e_cleanup' EXIT
# A new user: an empty working folder, no printer setting.
unset RFDESK_PRINTER
export HOME="$work"

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
}

# Fails when TEXT is on the screen.
e2e_absent() {
  if e2e_screen "$1" | grep -qF -- "$2"; then
    fail "'$2' still on the screen of $1"
    e2e_screen "$1" >&2
  fi
}

# --- The worked resistive design, help on both prompts, a printout, a second pass.
e2e_start wb "$work" "$bin/wideband"
e2e_expect wb "BROADBAND MATCHING MENU"
e2e_expect wb "<ESC> to Quit"
e2e_keys wb :s
e2e_expect wb "Enter Freq End Points [MHZ]"
# An empty line and text that is not a number are asked again.
e2e_keys wb Enter :abc Enter :10 Enter
e2e_expect wb "F2 ="
e2e_keys wb :20 Enter
e2e_expect wb "RESISTIVE [R] OR REACTIVE LOAD [X]"
e2e_keys wb :r
e2e_expect wb "HIGH IMPEDANCE PORT [OHMS] ="
e2e_keys wb :50 Enter
e2e_expect wb "LOW IMPEDANCE PORT [OHMS]  ="
e2e_keys wb :12.5 Enter
e2e_expect wb "NETWORK ORDER [4, 8, 12 OR 16]"
e2e_keys wb :4 Enter
e2e_expect wb " RESISTIVE LOAD "
e2e_expect wb "GEOMETRIC FO  = 14.142 MHZ"
e2e_expect wb "FO/BW = 1.414"
e2e_expect wb "SOURCE Q = .993"
e2e_expect wb "LOAD Q = .993"
e2e_expect wb "Z XFORMATION  = 4"
e2e_expect wb "MAX LOSS [dB] = .0527"
e2e_expect wb "MIN LOSS [dB] = 0"
e2e_expect wb "MAX LOSS VSWR = 1.246"
e2e_expect wb "MIN LOSS VSWR = 1"
e2e_expect wb "Note - Losses do not include inductor losses!"
# Escape does nothing on the result screen: it is read and the screen stays.
e2e_keys_same wb Escape
e2e_keys_expect wb "COMPONENT VALUES" Enter
e2e_expect wb "RH =  50  OHM"
e2e_expect wb "CP =  223.546   PF"
e2e_expect wb "LS =  250.272   NH"
e2e_expect wb "LP =  316.284   NH"
e2e_expect wb "CS =  906.491   PF"
e2e_expect wb "RL =  12.5  OHM"
e2e_expect wb "SEND DATA TO PRINTER (N)"
e2e_expect wb "F1 for Help"
# The text of the page; the cells' colours are checked exactly by the headless
# screen tests (the terminal may colour blank cells differently on a redraw).
e2e_quiet wb
page=$(e2e_screen wb)
e2e_keys_expect wb "Symbol Definitions" F1
e2e_expect wb "LP = Parallel Inductance"
e2e_expect wb "<CR> to Continue"
e2e_keys_expect wb "SEND DATA TO PRINTER (N)" :whatever Enter
same_page() { [[ $(e2e_screen wb) == "$page" ]]; }
if ! E2E_WAIT=2 e2e_poll "the component screen did not come back unchanged after help" same_page; then
  diff <(echo "$page") <(e2e_screen wb) | cat -v >&2
fi
e2e_keys_expect wb "ANOTHER CALCULATION (Y)" :y
printout_done() { grep -qF "RL = 12.5  OHM" "$work/printer.txt" 2>/dev/null; }
if e2e_poll "no printout in $work/printer.txt" printout_done; then
  printed=$(tr -d '\r' <"$work/printer.txt")
  for line in "     BROADBAND MATCHING NETWORK" "     GEOMETRIC FO  =  14.142 MHZ" \
              "     MAX LOSS [dB] =  .0527 " "    CP = 223.546   PF" "    RL = 12.5  OHM"; do
    grep -qxF -- "$line" <<<"$printed" || fail "printout lacks '$line'"
  done
fi
e2e_keys_expect wb "Symbol Definitions" F1
e2e_keys_expect wb "ANOTHER CALCULATION (Y)" Enter
e2e_expect wb "CS =  906.491   PF"
# Second pass: the 120 nH series inductor gives the LP-first form.
e2e_keys wb :y
e2e_expect wb "BROADBAND MATCHING MENU"
e2e_keys wb :s :10 Enter :20 Enter :x
e2e_expect wb "Enter Reactive Component L or C"
e2e_keys wb :l
e2e_expect wb "VALUE OF SERIES L [NH]"
e2e_keys wb :120 Enter :50 Enter :12.5 Enter :4 Enter
e2e_expect wb " REACTIVE LOAD "
e2e_expect wb "SOURCE Q = 1.151"
e2e_expect wb "LOAD Q = .853"
e2e_keys wb Enter
e2e_expect wb "LP =  489.045   NH"
e2e_expect wb "LS =  120   NH"
# Escape on the printer prompt ends the program.
e2e_keys wb Escape
e2e_expect_exit wb 0
e2e_stop wb

# --- RH equal to RL: the precision message stays about 3 seconds, keys unread.
e2e_start pr "$work" "$bin/wideband"
e2e_expect pr "BROADBAND MATCHING MENU"
e2e_keys pr :s :10 Enter :20 Enter :r :50 Enter :50 Enter :4 Enter
e2e_expect pr "RL/RS RATIO OR RIPPLE IS TOO SMALL FOR AVAILABLE PRECISION"
e2e_expect pr "INCREASE BW OR CHANGE TRANSFORMATION"
start=$(date +%s.%N)
# Still there after 1.5 s, then the menu.
while (($(echo "$(date +%s.%N) - $start < 1.5" | bc))); do
  e2e_screen pr | grep -qF "INCREASE BW OR CHANGE TRANSFORMATION" || { fail "the precision message went early"; break; }
  sleep 0.1
done
E2E_WAIT=6 e2e_expect pr "BROADBAND MATCHING MENU"
held=$(echo "$(date +%s.%N) - $start" | bc)
(($(echo "$held > 1.2 && $held < 5" | bc))) || fail "precision message held for $held s"
# Order 16 on the next pass fills the panel down to row 23.
e2e_keys pr :p :10 Enter :20 Enter :r :50 Enter :12.5 Enter :16 Enter Enter
e2e_expect pr "COMPONENT VALUES"
row_has() { [[ $(e2e_screen pr | sed -n "$1p") == *"$2"* ]]; }
e2e_poll "RL not on row 21 at order 16" row_has 21 "RL =  12.5  OHM"
e2e_poll "prompt not on row 23" row_has 23 "SEND DATA TO PRINTER (N)"
e2e_keys pr :n
e2e_expect pr "ANOTHER CALCULATION (Y)"
e2e_keys pr :n
e2e_expect_exit pr 0
e2e_stop pr

# --- F1 equal to F2: the error panel; Y starts over, a second error, X leaves.
e2e_start er "$work" "$bin/wideband"
e2e_expect er "BROADBAND MATCHING MENU"
e2e_keys er :s :15 Enter :15 Enter
e2e_expect er "*** ERROR ***"
e2e_expect er "Division by Zero"
e2e_expect er "TRY AGAIN (Y) OR EXIT (X)?"
# Escape and Enter are read and change nothing; Y starts over.
e2e_keys_same er Escape Enter
e2e_keys_expect er "BROADBAND MATCHING MENU" :y
e2e_keys er :p :-10 Enter :20 Enter
e2e_expect er "Illegal Function Call"
e2e_keys er :x
e2e_expect_exit er 0
e2e_stop er

# --- Escape on the opening menu and on the reactive-component screen.
e2e_start q1 "$work" "$bin/wideband"
e2e_expect q1 "BROADBAND MATCHING MENU"
e2e_keys q1 Escape
e2e_expect_exit q1 0
e2e_absent q1 "BROADBAND MATCHING MENU"
e2e_stop q1
e2e_start q2 "$work" "$bin/wideband"
e2e_expect q2 "BROADBAND MATCHING MENU"
e2e_keys q2 :p :10 Enter :20 Enter :x
e2e_expect q2 "Enter Reactive Component L or C"
e2e_keys q2 Escape
e2e_expect_exit q2 0
e2e_stop q2

e2e_finish
