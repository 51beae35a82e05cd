#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# netdraw started from rfdesk4 in a real terminal: both pages (and their
# PNG pictures), keys that change nothing, Esc back to rfdesk4, and a run
# without the main program.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bin=${RF_BIN:?set RF_BIN to the folder of the built programs}
examples=$(cd "$here/../../examples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"; e2e_cleanup' EXIT
cp -r "$examples"/. "$work"/
unset RFDESK_BLOCK

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
}
# Waits up to 5 s for a file.
wait_file() {
  local i
  for i in $(seq 50); do
    [[ -s $1 ]] && return 0
    sleep 0.1
  done
  fail "no file $1"
  return 1
}
# Watches for 1 s that a file does not come.
no_file() {
  local i
  for i in $(seq 10); do
    [[ -e $1 ]] && { fail "$2"; return 1; }
    sleep 0.1
  done
}
# A 640 x 350 PNG: the signature, then the width and height of IHDR.
is_page_png() {
  local head
  head=$(od -An -tx1 -N24 "$1" | tr -d ' \n')
  [[ $head == 89504e470d0a1a0a0000000d49484452000002800000015e ]] || fail "$1 is no 640 x 350 PNG ($head)"
}

png=$work/png
e2e_start n "$work" env RFDESK_PNG_DIR="$png" "$bin/rfdesk4"
e2e_expect n "RFDESK4  RF DESIGN SUITE"
# Everything the programs write from here to the return, as the terminal gets it.
_tmux pipe-pane -t n -o "cat >> '$work/pty.log'"
e2e_keys n :s
wait_file "$png/netdraw-page1.png" && is_page_png "$png/netdraw-page1.png"
no_file "$png/netdraw-page2.png" "page 2 drawn before Enter"
e2e_quiet n
if e2e_screen n | grep -qF "RFDESK4  RF DESIGN SUITE"; then fail "the menu is still on the screen"; fi
first=$(e2e_screen n)

# tmux shows no images: the captions are text, each at the cell of its left
# edge (moved left where it would run off), in the row of its top or the next.
captions_readable() {
  python3 - "$1" "$2" <<'PY' || fail "$1: a caption cannot be read at its cell"
import sys
page = sys.argv[1]
rows = sys.argv[2].split("\n")
captions = {
    "page 1": [(245, 110, "RSH"), (495, 110, "RSH"), (115, 260, "RSH"), (115, 110, "LT"), (365, 110, "LT"),
               (170, 100, "CT"), (420, 100, "CT"), (125, 60, "CC"), (10, 320, "Esc to Return"),
               (480, 320, "<CR> for LO-Z Matching"), (90, 40, "CAPACITIVE TAP CIRCUIT"),
               (370, 40, "INDUCTIVE TAP CIRCUIT"), (80, 200, "BALUN TRANSFORMER CIRCUIT"),
               (240, 10, "MATCHING CIRCUITS"), (190, 318, "RF DESIGN SUITE Version 2.0"),
               (250, 65, "To / From Device"), (500, 65, "To / From Device"), (20, 230, "To / From Device"),
               (20, 65, "Source / Load"), (270, 130, "Source / Load"), (280, 230, "Source / Load"),
               (345, 180, "Tap = # Turns / N"), (250, 260, "Any Z Transform Ratio"), (440, 255, "= RF Ground")],
    "page 2": [(412, 160, "RSH"), (367, 160, "L1"), (327, 105, "C1"), (227, 105, "L2"), (212, 160, "C2"),
               (10, 320, "Esc to Return"), (480, 320, "<CR> for HI-Z Matching"), (460, 110, "To / From Device"),
               (40, 110, "Source / Load"), (260, 225, "For Zin, Zout < Zo"), (440, 255, "= RF Ground"),
               (230, 10, "MATCHING CIRCUITS"), (190, 318, "RF DESIGN SUITE Version 2.0"),
               (200, 80, "LO-Z MATCHING CIRCUIT")],
}[page]
bad = []
for x, y, text in captions:
    col = min(x * 80 // 640, 80 - len(text))
    top = y * 25 // 350
    if not any(r < len(rows) and rows[r][col:col + len(text)] == text for r in (top, top + 1)):
        bad.append("%r at column %d, row %d" % (text, col + 1, top + 1))
if bad:
    print("\n".join(bad + rows), file=sys.stderr)
    sys.exit(1)
PY
}
captions_readable "page 1" "$first"

# Keys other than Enter and Esc change nothing.
e2e_keys_same n :x F1 Up Tab
[[ -e $png/netdraw-page2.png ]] && fail "a key other than Enter turned the page"

e2e_keys_change n Enter
wait_file "$png/netdraw-page2.png" && is_page_png "$png/netdraw-page2.png"
cmp -s "$png/netdraw-page1.png" "$png/netdraw-page2.png" && fail "page 2 looks like page 1"
e2e_quiet n
[[ $(e2e_screen n) != "$first" ]] || fail "page 2 shows as page 1"
captions_readable "page 2" "$(e2e_screen n)"

# Enter again: page 1 once more, drawn exactly as the first time.
cp "$png/netdraw-page1.png" "$work/first-page1.png"
rm "$png/netdraw-page1.png"
e2e_keys n Enter
wait_file "$png/netdraw-page1.png" && cmp -s "$png/netdraw-page1.png" "$work/first-page1.png" ||
  fail "page 1 drawn differently the second time"

# Esc from page 2 goes straight back to the main program.
rm -f "$png/netdraw-page2.png"
e2e_keys n Enter
wait_file "$png/netdraw-page2.png"
rm -f "$png/netdraw-page1.png"
e2e_keys n Escape
e2e_expect n "RETURN FROM NETDRAW"
e2e_expect n "The shared block came back."
[[ -e $png/netdraw-page1.png ]] && fail "Esc on page 2 passed page 1"
e2e_keys n Enter
e2e_expect n "RFDESK4  RF DESIGN SUITE"

# Ctrl-C on a page hands the block back to the main program, as Esc does.
e2e_keys n :s
wait_file "$png/netdraw-page1.png"
e2e_keys n C-c
e2e_expect n "RETURN FROM NETDRAW"
e2e_expect n "The shared block came back."
e2e_keys n Enter
e2e_expect n "RFDESK4  RF DESIGN SUITE"
_tmux pipe-pane -t n
e2e_stop n

# The chains there and back never leave the program screen, so the shell's
# screen never shows between the programs.
python3 - "$work/pty.log" <<'PY' || fail "the chain left the program screen"
import sys
log = open(sys.argv[1], "rb").read()
assert b"LOADING MAIN PROGRAM" in log and b"RETURN FROM NETDRAW" in log, "the hand-over was not recorded"
for seq in (b"\x1b[?1049l", b"\x1b[?1047l", b"\x1b[?47l"):
    assert seq not in log, "%r written between the programs" % seq
PY

# A terminal on a slow link answers the image query late, or never: the page
# comes at once in the mosaic, a late answer never reads as Esc, and a sixel
# terminal's answer brings the page again as an image.
for answer in "plain 1" "plain 3" "sixel 0.3" "none 1"; do
  set -- $answer
  python3 "$here/slow_terminal.py" --answer "$1" "$2" "$bin/netdraw" || fail "a $1 reply after $2 s"
done

# Without the main program: one line says so, a key ends the run. PATH names
# an empty folder, so that an installed rfdesk4 cannot stand in for it.
solo=$work/solo
mkdir -p "$solo" "$work/no-programs"
cp "$bin/netdraw" "$solo/"
e2e_start s "$work" env PATH="$work/no-programs" "$solo/netdraw"
e2e_keys s Escape
e2e_expect s "LOADING MAIN PROGRAM"
e2e_expect s "Cannot start the main program rfdesk4 (File not found). Press a key to end."
e2e_keys s :a
e2e_expect s "[exited 1]"
e2e_stop s

# Started alone, Ctrl-C ends netdraw as it ends any program.
e2e_start c "$work" env PATH="$work/no-programs" "$solo/netdraw"
e2e_keys c C-c
e2e_expect c "[exited 130]"
e2e_stop c

e2e_finish
