#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The programs in a real terminal when things go wrong around them: the
# terminal vanishing without a SIGHUP, rfdesk4 killed while a child runs,
# FIFOs and devices where files are expected, device files' modes and links,
# RFDESK_BLOCK naming a user's file, and printers that fail.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bin=${RF_BIN:?set RF_BIN to the folder of the built programs}
examples=$(cd "$here/../../examples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"; e2e_cleanup' EXIT
cp -r "$examples"/. "$work"/
unset RFDESK_BLOCK RFDESK_PRINTER RFDESK_PARENT_PID
export HOME="$work"

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
}
e2e_absent() {
  if e2e_screen "$1" | grep -qF -- "$2"; then
    fail "'$2' should not be on the screen of $1"
    e2e_screen "$1" >&2
  fi
}

# A process that has ended (a zombie waiting for a parent that is gone counts).
ended() {
  local stat
  stat=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
  [[ -z $stat || $stat == Z* ]]
}
# Fails unless process PID ends within a second.
ends_within_a_second() {
  local pid=$1 what=$2 i
  for i in $(seq 10); do
    ended "$pid" && return 0
    sleep 0.1
  done
  fail "$what (pid $pid) still running a second later: $(ps -o stat=,pcpu=,cmd= -p "$pid")"
  kill -KILL "$pid" 2>/dev/null
}
# The one process of the tmux session NAME's pane running PROGRAM.
pid_in() {
  local pane
  pane=$(_tmux display-message -p -t "$1" '#{pane_pid}')
  if [[ $(ps -o comm= -p "$pane") == "$2" ]]; then echo "$pane"; return; fi
  pgrep -x -s "$(ps -o sid= -p "$pane" | tr -d ' ')" "$2" | head -n 1
}
# A shell in a session, reading lines as the terminal gives them (no line
# editor that would set its own terminal modes).
start_shell() {
  _tmux new-session -d -s "$1" -x 80 -y 25 -c "$work" \
    "env -u RFDESK_BLOCK TERM=xterm-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile --noediting -i"
  e2e_expect "$1" '$'
}
# The shell's terminal must be in its ordinary modes and the main screen.
main_screen() { [[ $(_tmux display-message -p -t "$1" '#{alternate_on}') == 0 ]]; }
terminal_sane() {
  local name=$1
  e2e_poll "$name: still on the alternate screen" main_screen "$name"
  e2e_keys "$name" ":stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo|icrnl|onlcr)' | sort | tr '\n' ' '; echo END" Enter
  e2e_expect "$name" "echo icanon icrnl onlcr END"
}

# --- 1. The terminal goes away while SIGHUP is ignored (as under nohup):
# every program ends instead of spinning on a dead terminal.
for p in atten triode wideband netdraw devfile rfdesk4; do
  _tmux new-session -d -s "hup-$p" -x 80 -y 25 -c "$work" \
    "env TERM=xterm-256color LANG=C.UTF-8 bash -c 'trap \"\" HUP; exec $bin/$p'"
  e2e_ready "hup-$p"
  pid=$(pid_in "hup-$p" "$p")
  [[ -n $pid ]] || { fail "$p did not start"; continue; }
  _tmux kill-session -t "hup-$p"
  ends_within_a_second "$pid" "$p after its terminal went"
done

# --- 2. rfdesk4 ended while a child runs: the child ends with it and the
# shell gets its terminal back in order.
for sig in TERM HUP KILL; do
  start_shell "kill-$sig"
  e2e_keys "kill-$sig" ":$bin/rfdesk4" Enter
  e2e_expect "kill-$sig" "RFDESK4  RF DESIGN SUITE"
  e2e_keys "kill-$sig" :a
  e2e_expect "kill-$sig" "T AND PI RESISTIVE ATTENUATOR DESIGN"
  desk=$(pid_in "kill-$sig" rfdesk4)
  child=$(pid_in "kill-$sig" atten)
  kill -"$sig" "$desk"
  ends_within_a_second "$child" "atten after kill -$sig to rfdesk4"
  ends_within_a_second "$desk" "rfdesk4 after kill -$sig"
  terminal_sane "kill-$sig"
  e2e_stop "kill-$sig"
done

# Ctrl-Z and fg while a child runs: only the child's screen comes back.
start_shell stop
e2e_keys stop ":$bin/rfdesk4" Enter
e2e_expect stop "RFDESK4  RF DESIGN SUITE"
e2e_keys stop :a
e2e_expect stop "T AND PI RESISTIVE ATTENUATOR DESIGN"
e2e_ready stop
e2e_keys stop C-z
e2e_expect stop "Stopped"
e2e_poll "stop: the shell's screen did not come back on Ctrl-Z" main_screen stop
e2e_keys_expect stop "T AND PI RESISTIVE ATTENUATOR DESIGN" :fg Enter
e2e_quiet stop
e2e_absent stop "RFDESK4  RF DESIGN SUITE"
kill -TERM "$(pid_in stop rfdesk4)"
terminal_sane stop
e2e_stop stop

# --- 3. FIFOs and devices where files are read: the error panel, never a hang.
mkfifo "$work/FIFO.TUB" "$work/fifo-printer" "$work/fifo-block"
ln -s /dev/zero "$work/ZERO.TUB"
e2e_start tr "$work" "$bin/triode"
e2e_expect tr "<CR> to Start"
e2e_keys tr Enter
e2e_expect tr "Enter Data File Name (.TUB assumed)"
for name in FIFO ZERO; do
  e2e_keys tr ":$name" Enter
  e2e_expect tr "Path/File Access Error"
  e2e_keys tr :y
  e2e_expect tr "Enter Data File Name (.TUB assumed)"
done
# Esc still works after the panels.
e2e_keys tr :3-500Z Enter
e2e_expect tr "Select Option Desired"
e2e_keys tr F1
e2e_expect tr "DC PLATE VOLTAGE"
e2e_keys tr Escape
e2e_expect tr "Select Option Desired"
e2e_stop tr

mkdir -p "$work/cfg-fifo"
mkfifo "$work/cfg-fifo/DAT.CFG"
e2e_start dv "$work/cfg-fifo" "$bin/devfile"
e2e_expect dv "DATA FILE ENTRY"
e2e_keys dv :s
e2e_expect dv "Path/File Access Error"
e2e_keys dv :x
e2e_expect_exit dv 0
e2e_stop dv

# A FIFO as helva.fon: the pages come up without captions, Esc leaves.
mkdir -p "$work/font-fifo"
mkfifo "$work/font-fifo/helva.fon"
e2e_start nd "$work/font-fifo" env RFDESK_GRAPHICS=symbols "$bin/netdraw"
e2e_quiet nd
e2e_keys nd Escape
e2e_expect nd "RFDESK4  RF DESIGN SUITE"
e2e_stop nd

# A device file that is a FIFO, read back by rfdesk4 after devfile.
mkfifo "$work/DATA/PIPE.DAT"
python3 - "$work/.rfdesk-block" <<'EOF'
import struct, sys
block = bytearray(362)
block[0:4] = struct.pack('<I', 1)    # the program chained to: devfile
block[12:16] = struct.pack('<I', 2)  # the device file name: PIPE
texts = [(1, b'devfile'), (2, b'PIPE')]
out = b'RFBLOCK1' + bytes(block) + struct.pack('<I', len(texts))
for ref, text in texts:
    out += struct.pack('<II', ref, len(text)) + text
open(sys.argv[1], 'wb').write(out)
EOF
e2e_start back "$work" "$bin/rfdesk4"
e2e_expect back "RETURN FROM DEVFILE"
e2e_expect back "Cannot read DATA/PIPE.DAT: Path/File access error"
e2e_keys back Enter
e2e_expect back "RFDESK4  RF DESIGN SUITE"
e2e_stop back
[[ -p $work/DATA/PIPE.DAT ]] || fail "the FIFO device file is gone"

# --- 5. RFDESK_BLOCK naming a FIFO or the user's notes: left alone, and said.
printf 'my notes\n' >"$work/notes.txt"
for blk in notes.txt fifo-block; do
  e2e_start blk "$work" env RFDESK_BLOCK="$blk" "$bin/rfdesk4"
  e2e_expect blk "RFDESK_BLOCK names no block file: left alone"
  e2e_keys blk Escape
  e2e_expect blk "rfdesk4: RFDESK_BLOCK: $blk"
  e2e_expect_exit blk 0
  e2e_stop blk
done
[[ $(cat "$work/notes.txt") == "my notes" ]] || fail "notes.txt was changed or removed"
[[ -p $work/fifo-block ]] || fail "the FIFO named by RFDESK_BLOCK is gone"
# Chaining from rfdesk4 does not write the block over the notes either.
e2e_start blk-chain "$work" env RFDESK_BLOCK=notes.txt "$bin/rfdesk4"
e2e_expect blk-chain "RFDESK4  RF DESIGN SUITE"
e2e_keys blk-chain :d
e2e_expect blk-chain "Cannot start devfile: Path/File access error"
e2e_stop blk-chain
[[ $(cat "$work/notes.txt") == "my notes" ]] || fail "notes.txt was replaced by a chain"

# --- 4. devfile's files keep their modes; a link is written through.
mkdir -p "$work/modes/DATA"
printf 'DATA/\r\n' >"$work/modes/DAT.CFG"
printf 'old\r\n' >"$work/modes/DATA/OLD.DAT"
chmod 0664 "$work/modes/DATA/OLD.DAT"
printf 'target\r\n' >"$work/modes/target.dat"
chmod 0640 "$work/modes/target.dat"
ln -s ../target.dat "$work/modes/DATA/LINKED.DAT"
device_pass() {  # NAME FILE: one S-entry pass of a JFET written to FILE
  e2e_keys "$1" :s :j310 Enter :jf Enter :10 Enter :100 Enter :40 Enter :10 Enter :-25 Enter :1.2 Enter
  e2e_expect "$1" "Is Data Input Correct? (N)"
  e2e_keys "$1" :y
  e2e_expect "$1" "SPECIFY S11(M)"
  e2e_keys "$1" :.5 Enter :-60 Enter :3 Enter :100 Enter :.05 Enter :40 Enter :.6 Enter :-20 Enter
  e2e_expect "$1" "Is S-Parameter Data Correct? (Y)"
  e2e_keys "$1" :y
  e2e_expect "$1" "Enter New Data File Name"
  e2e_keys "$1" ":$2" Enter
  e2e_expect "$1" "Another File (N)?"
  e2e_keys "$1" :y
  e2e_expect "$1" "DATA FILE ENTRY"
}
_tmux new-session -d -s modes -x 80 -y 25 -c "$work/modes" \
  "env TERM=xterm-256color LANG=C.UTF-8 bash -c 'umask 077; exec $bin/devfile'"
e2e_expect modes "DATA FILE ENTRY"
device_pass modes OLD
device_pass modes LINKED
e2e_stop modes
_tmux new-session -d -s modes2 -x 80 -y 25 -c "$work/modes" \
  "env TERM=xterm-256color LANG=C.UTF-8 bash -c 'umask 002; exec $bin/devfile'"
e2e_expect modes2 "DATA FILE ENTRY"
device_pass modes2 NEW
e2e_stop modes2
check_mode() {
  local got
  got=$(stat -c %a "$1")
  [[ $got == "$2" ]] || fail "$1 has mode $got, not $2"
}
check_mode "$work/modes/DATA/OLD.DAT" 664
check_mode "$work/modes/target.dat" 640
check_mode "$work/modes/DATA/NEW.DAT" 664
[[ -L $work/modes/DATA/LINKED.DAT ]] || fail "LINKED.DAT is no longer a link"
grep -q J310 "$work/modes/target.dat" || fail "the link's target was not written"
[[ $(wc -l <"$work/modes/DATA/OLD.DAT") == 20 ]] || fail "OLD.DAT is not the new 20 lines"

# --- 7. Printer faults: the panel names the printer and the reason, and "Y"
# brings the design back; a slow printer shows that it prints.
design() {  # the worked resistive design up to the printer prompt
  e2e_keys "$1" :s :10 Enter :20 Enter :r :50 Enter :12.5 Enter :4 Enter
  e2e_expect "$1" " RESISTIVE LOAD "
  e2e_keys "$1" Enter
  e2e_expect "$1" "SEND DATA TO PRINTER (N)"
}
printer_fault() {  # NAME SETTING REASON
  e2e_start "$1" "$work" env RFDESK_PRINTER="$2" "$bin/wideband"
  e2e_expect "$1" "BROADBAND MATCHING MENU"
  design "$1"
  e2e_keys "$1" :y
  e2e_expect "$1" "Error  25  at Line #  0"
  e2e_expect "$1" "Printer: $2"
  e2e_expect "$1" "$3"
  e2e_expect "$1" "TRY AGAIN (Y) OR EXIT (X)?"
  e2e_keys "$1" :y
  e2e_expect "$1" "CS =  906.491   PF"
  e2e_expect "$1" "ANOTHER CALCULATION (Y)"
  e2e_stop "$1"
}
printer_fault pr-fifo "$work/fifo-printer" "nothing reads from it"
printer_fault pr-true "|true" "ended without reading the job"
printer_fault pr-bar "|" "no command after the |"

e2e_start pr-slow "$work" env RFDESK_PRINTER="|sleep 2; cat > slow.txt" "$bin/wideband"
e2e_expect pr-slow "BROADBAND MATCHING MENU"
design pr-slow
e2e_keys pr-slow :y
e2e_expect pr-slow "printing…"
e2e_expect pr-slow "ANOTHER CALCULATION (Y)"
e2e_poll "'printing…' still on the screen of pr-slow" e2e_lacks pr-slow "printing…"
slow_job() { grep -q "BROADBAND MATCHING NETWORK" "$work/slow.txt" 2>/dev/null; }
e2e_poll "the slow printer's job did not arrive" slow_job
e2e_stop pr-slow

# A key typed while the job is on its way is not the answer to the panel that
# follows: an "x" then must not end the program before the panel is seen.
e2e_start pr-typeahead "$work" env RFDESK_PRINTER="|sleep 2; exit 1" "$bin/wideband"
e2e_expect pr-typeahead "BROADBAND MATCHING MENU"
design pr-typeahead
e2e_keys pr-typeahead :y
e2e_expect pr-typeahead "printing…"
e2e_keys pr-typeahead :x
e2e_expect pr-typeahead "TRY AGAIN (Y) OR EXIT (X)?"
sleep 0.5
e2e_expect pr-typeahead "exit status 1"
e2e_keys pr-typeahead :y
e2e_expect pr-typeahead "ANOTHER CALCULATION (Y)"
e2e_stop pr-typeahead

e2e_finish
