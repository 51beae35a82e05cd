#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal back end in a real terminal (tmux), through term_demo: code page
# 437 glyphs, colours, keys, the size request, the graphics screen, and the
# terminal given back on every way out.
#   terminal_e2e.sh [path/to/term_demo]     (or RF_BIN=folder of the programs)
if ! command -v tmux >/dev/null; then
  echo "SKIP: tmux is not installed"
  exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
demo=${1:-${RF_BIN:+$RF_BIN/term_demo}}
[[ -n $demo && -x $demo ]] || { echo "term_demo not found (give its path or set RF_BIN)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"; e2e_cleanup' EXIT

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
}

# Runs the demo in a window of COLS x ROWS; after it ends the shell reports
# its status and whether the tty is back in line mode with echo.
start_demo() {
  local name=$1 cols=$2 rows=$3
  _tmux new-session -d -s "$name" -x "$cols" -y "$rows" -c "$work" \
    "env TERM=xterm-256color LANG=C.UTF-8 $(printf '%q' "$demo"); echo \"[exited \$?]\";
     echo \"[modes \$(stty -a | tr ' ;' '\n\n' | grep -xE 'icanon|echo' | tr '\n' ' ')]\"; sleep 3600"
  e2e_ready "$name"
}

pane() { _tmux display-message -p -t "$1" "$2"; }

# Waits up to 5 s for the demo to end, then checks the status and that the
# terminal is the shell's again: main screen, cursor shown, line mode, echo.
expect_exit() {
  local name=$1 want=$2 i st
  for i in $(seq 50); do
    st=$(e2e_status "$name")
    [[ $st != running ]] && break
    sleep 0.1
  done
  [[ $st == "exited $want" ]] || fail "$name: status '$st', wanted 'exited $want'"
  [[ $(pane "$name" '#{alternate_on}') == 0 ]] || fail "$name: still on the alternate screen"
  [[ $(pane "$name" '#{cursor_flag}') == 1 ]] || fail "$name: cursor left hidden"
  e2e_expect "$name" "[modes icanon echo ]" || true
  if e2e_screen "$name" | grep -qF "TERMINAL CHECK"; then fail "$name: the demo's screen is still shown"; fi
}

keys_row() { e2e_screen "$1" | sed -n 24p; }

keys_row_ends() { [[ $(keys_row "$1") == *"$2" ]]; }
expect_keys() {
  e2e_poll "$1: the keys row does not end in '$2'" keys_row_ends "$1" "$2" || keys_row "$1" >&2
}

# --- the screen: glyphs and colours -----------------------------------------
start_demo main 80 25
e2e_expect main "TERMINAL CHECK  ☺☻♥ code page 437 Ω"
[[ $(pane main '#{alternate_on}') == 1 ]] || fail "main: not on the alternate screen"
e2e_expect main "000  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
e2e_expect main "096 \`abcdefghijklmnopqrstuvwxyz{|}~⌂"
e2e_expect main "160 áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
e2e_expect main "192 └┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
e2e_expect main "224 αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"
e2e_expect main "╔═══════════════════╗"
e2e_expect main "║ ┌─┬─┐ █▄▌▐▀ ░▒▓ Ω  ║"

colours=$(e2e_screen main -e)
row() { sed -n "$1p" <<<"$colours"; }
# Background 1 is blue (44), foreground 12 light red (91), 4 red (31), 1 blue (34).
[[ $(row 4) == *$'\e[44m'* ]] || fail "row of background 1 is not blue: $(row 4 | cat -v)"
[[ $(row 4) == *$'\e[91m C1'* ]] || fail "foreground 12 is not light red: $(row 4 | cat -v)"
[[ $(row 10) == *$'\e[47m'* && $(row 10) == *$'\e[31m 47'* ]] || fail "4 on 7 is not red on white: $(row 10 | cat -v)"
[[ $(row 3) == *$'\e[34m 10'* ]] || fail "foreground 1 is not blue: $(row 3 | cat -v)"
[[ $(row 21) == *$'\e[5m'*BLINKING* ]] || fail "colour 30 does not blink: $(row 21 | cat -v)"
[[ $(row 21) == *$'\e[92mBRIGHT GREEN'* ]] || fail "colour 10 is not bright green: $(row 21 | cat -v)"
[[ $(row 3) == *$'\e[93m\e[41m'* ]] || fail "14 on 4 is not yellow on red: $(row 3 | cat -v)"

# --- keys ---------------------------------------------------------------------
e2e_keys main F1 F2 F10 Up Down Left Right Home End PPage NPage
expect_keys main "15104 15360 17408 18432 20480 19200 19712 18176 20224 18688 20736"
e2e_keys main IC DC BSpace Enter Tab Escape :a :Q
expect_keys main "20992 21248 8 13 9 27 97 81"
# Typed characters become code page 437; those without a form are dropped.
e2e_keys main :é :Ω :½ :€ :♪ :z
expect_keys main "130 234 171 122"
# Bytes that are not UTF-8, and control characters, neither crash nor show.
_tmux send-keys -t main -H ff fe c3 28 80
e2e_keys main C-a C-e :y
expect_keys main " 1 5 121"
[[ $(e2e_status main) == running ]] || fail "main: ended on bad input"
e2e_quiet main
before=$(e2e_screen main)

# --- too small, and back ------------------------------------------------------
e2e_resize main 60 20
e2e_expect main "Please enlarge the terminal to 80 x 25 (now 60 x 20)"
# Nothing on the screen but the request's lines (the size, and what Esc does).
request_alone() { ! e2e_screen main | grep . | grep -qvE '80 x 25|Esc works|other keys wait'; }
e2e_poll "more than the size request on a small screen" request_alone
e2e_expect main "Esc works as on the hidden screen; other keys wait."
e2e_keys main :k :l   # dropped: the user cannot see the screen
e2e_resize main 40 10
e2e_expect main "80 x 25 please (now 40 x 10)"
e2e_poll "the 40 x 10 request is not alone" request_alone
e2e_resize main 80 25
e2e_expect main "TERMINAL CHECK"
as_before() { [[ $(e2e_screen main) == "$before" ]]; }
e2e_poll "screen not intact after the resize" as_before || diff <(echo "$before") <(e2e_screen main) >&2

# --- graphics screen and back -------------------------------------------------
e2e_keys main :g
picture_drawn() {
  pic=$(e2e_screen main)
  ! grep -qF "TERMINAL CHECK" <<<"$pic" && (($(tr -d ' \n' <<<"$pic" | wc -m) > 400))
}
e2e_poll "graphics: the text screen still shown, or few cells drawn" picture_drawn || e2e_screen main >&2
e2e_quiet main
pic=$(e2e_screen main)
e2e_resize main 100 40
drawn_larger() { (($(e2e_screen main | wc -m) > ${#pic})); }
e2e_poll "graphics: picture not redrawn larger after the resize" drawn_larger
e2e_resize main 80 25
e2e_keys main :t
e2e_poll "text screen not intact after graphics" as_before || diff <(echo "$before") <(e2e_screen main) >&2

# --- ways out -----------------------------------------------------------------
e2e_keys main C-c
expect_exit main 130

start_demo quit 80 25
e2e_expect quit "TERMINAL CHECK"
e2e_keys quit :q
expect_exit quit 0

start_demo except 80 25
e2e_expect except "TERMINAL CHECK"
e2e_keys except :x
expect_exit except 134

start_demo exit5 80 25
e2e_expect exit5 "TERMINAL CHECK"
e2e_keys exit5 :e
expect_exit exit5 5

for sig in TERM:143 HUP:129; do
  start_demo "sig${sig%%:*}" 80 25
  e2e_expect "sig${sig%%:*}" "TERMINAL CHECK"
  pid=$(pgrep -P "$(pane "sig${sig%%:*}" '#{pane_pid}')" -x term_demo)
  kill "-${sig%%:*}" "$pid"
  expect_exit "sig${sig%%:*}" "${sig##*:}"
done

# A signal while the program is busy and not polling.
start_demo busy 80 25
e2e_expect busy "TERMINAL CHECK"
e2e_keys busy :b
e2e_keys busy C-c
expect_exit busy 130

# Started too small: the request first, the screen once it fits.
start_demo small 70 24
e2e_expect small "Please enlarge the terminal to 80 x 25 (now 70 x 24)"
e2e_resize small 80 25
e2e_expect small "TERMINAL CHECK"
e2e_keys small :q
expect_exit small 0

# Started at 80 x 24, as many terminals open: the screen shows whole without
# its lowest blank row (here the last). A screen with no blank row gets the
# request, which names the ways to a 25th row, xterm's resize only where it is
# on PATH; beneath it q beeps and Esc leaves that screen.
start_demo short 80 24
e2e_expect short "TERMINAL CHECK"
if e2e_screen short | grep -qF "enlarge"; then fail "short: the request at 80 x 24 for a screen with blank rows"; fi
e2e_keys short :a
[[ $(keys_row short) == "KEYS: 97" ]] || fail "short: a not shown: $(keys_row short)"
e2e_keys short :f
if command -v resize >/dev/null; then
  e2e_expect short "Enlarge the window to 80 x 25 (now 80 x 24), or quit and run: resize -s 25 80"
else
  e2e_expect short "Please enlarge the terminal to 80 x 25 (now 80 x 24)"
fi
e2e_keys short :q
[[ $(e2e_status short) == running ]] || fail "short: q beneath the request ended the program"
e2e_keys short Escape
e2e_expect short "TERMINAL CHECK"
e2e_resize short 80 25
e2e_expect short "TERMINAL CHECK"
[[ $(keys_row short) == "KEYS: 97 27" ]] || fail "short: keys at 80 x 25: $(keys_row short)"
e2e_keys short :q
expect_exit short 0
_tmux new-session -d -s nores -x 80 -y 24 -c "$work" \
  "env PATH=/nonexistent TERM=xterm-256color LANG=C.UTF-8 $(printf '%q' "$demo"); echo \"[exited \$?]\"; sleep 3600"
e2e_ready nores
e2e_expect nores "TERMINAL CHECK"
e2e_keys nores :f
e2e_expect nores "Please enlarge the terminal to 80 x 25 (now 80 x 24)"
if e2e_screen nores | grep -qF "resize -s"; then fail "nores: names resize, which is not on PATH"; fi
e2e_stop nores

# --- no terminal ----------------------------------------------------------------
"$demo" </dev/null >"$work/out" 2>"$work/err"
st=$?
((st != 0)) || fail "without a terminal the demo exited 0"
[[ $(cat "$work/err") == "term_demo: needs an interactive terminal (80 x 25)" ]] ||
  fail "without a terminal: '$(cat "$work/err")'"

e2e_finish
