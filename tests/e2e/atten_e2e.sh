#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# atten in a real terminal: the worked cases, the warning, an error, Esc.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bin=${RF_BIN:?set RF_BIN to the folder of the built programs}
work=$(mktemp -d)
trap 'rm -rf "$work"; e2e_cleanup' EXIT

e2e_start at "$work" "$bin/atten"
e2e_expect at "LEVEL OF ATTENUATION IN dB IF KNOWN?"
e2e_keys at :10 Enter Enter Enter Enter
e2e_expect at "26.0Ω  │   26.0Ω"
e2e_expect at "96.2Ω▐1▌"
e2e_expect at "0.52W │    0.05W"
e2e_expect at "Min  =    0.0 dB"
# Enter again: 250 mW between 75 and 50 ohm at 20 dB.
e2e_keys at Enter :20 Enter :.25 Enter :75 Enter :50 Enter
e2e_expect at "Pin  =  250   mW"
e2e_expect at "64.1Ω"
e2e_expect at "Min  =    5.7 dB"
# The warning and its invisible line.
e2e_keys at Enter :3 Enter Enter :300 Enter :50 Enter
e2e_expect at "ZI/ZO Ratio too High!"
e2e_expect at "Lowest Allowable Attenuation =   13.42 dB"
e2e_keys at :abc Enter
e2e_expect at "LEVEL OF ATTENUATION IN dB IF KNOWN?"
# Text that is not a number is asked again.
e2e_keys at :12abc Enter
e2e_expect at "Redo from start"
e2e_keys at Escape
e2e_stop at

# ZI below ZO stops with the console's text; a key ends it, exit status 1.
e2e_start err "$work" "$bin/atten"
e2e_keys err :10 Enter Enter :50 Enter :75 Enter
e2e_expect err "Illegal function call"
e2e_keys err :x
e2e_expect_exit err 1
e2e_stop err

# Esc on the result screen: a clean end with status 0.
e2e_start q "$work" "$bin/atten"
e2e_keys q :10 Enter Enter Enter Enter Escape
e2e_expect_exit q 0
e2e_stop q

# A very long line, bytes that are not UTF-8 and control characters at a prompt.
e2e_start junk "$work" "$bin/atten"
e2e_expect junk "KNOWN?"
chunk=$(head -c 1000 /dev/zero | tr '\0' '7')
for _ in $(seq 100); do _tmux send-keys -t junk -l -- "$chunk"; done
sleep 1
_tmux send-keys -t junk -H ff fe c3 28 01 02 7f 0d
E2E_WAIT=60 e2e_expect junk "Redo from start"
e2e_keys junk :10 Enter Enter Enter Enter
e2e_expect junk "T Attenuator Values"
e2e_keys junk Escape
e2e_expect_exit junk 0
e2e_stop junk

# Shrunk below 80 x 25 mid-screen and back: the screen is intact. The small
# window must show the request alone, so that the screen after it is proven
# to be drawn again (tmux keeps the text of a window it shrinks).
e2e_start small "$work" "$bin/atten"
e2e_keys small :10 Enter Enter Enter Enter
e2e_expect small "T Attenuator Values"
e2e_resize small 60 20
e2e_expect small "Please enlarge the terminal to 80 x 25 (now 60 x 20)"
e2e_poll "atten's results still shown in a 60 x 20 window" e2e_lacks small "T Attenuator Values"
e2e_resize small 80 25
e2e_expect small "T Attenuator Values"
e2e_expect small "<ESC> QUIT  <CR> AGAIN"
e2e_poll "the size request still shown at 80 x 25" e2e_lacks small "Please enlarge"
e2e_stop small

# Without a terminal: one line on standard error and a non-zero exit.
if out=$("$bin/atten" </dev/null 2>&1 >/dev/null); then
  echo "FAIL: atten without a terminal exited 0" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
elif [[ $(printf '%s\n' "$out" | wc -l) -ne 1 ]]; then
  echo "FAIL: expected one line on stderr, got: $out" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
fi
e2e_finish
