#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# devfile started from rfdesk4 in a real terminal: an S-entry pass with a
# refused zero, a Y-entry pass, N5 mode, the files in the data folder, and
# what rfdesk4 shows when devfile chains back.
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
e2e_absent() {
  if e2e_screen "$1" | grep -qF -- "$2"; then fail "'$2' should not be on the screen of $1"; fi
}

e2e_start d "$work" "$bin/rfdesk4"
e2e_expect d "RFDESK4  RF DESIGN SUITE"
e2e_expect d "Mode code for devfile: normal (0 refused)"
e2e_keys d :d
e2e_expect d "DATA FILE ENTRY"

# S-entry pass, bipolar, with a zero that the field refuses.
e2e_keys d :s :bfr91 Enter :bi Enter :0 Enter
e2e_expect d "Specify Operating VDS or VCE (Volts)"
e2e_absent d "Specify Operating Frequency"
e2e_keys d :8 Enter :500 Enter :1.9 Enter :500 Enter :35 Enter :30 Enter :-2 Enter :.8 Enter
e2e_expect d "Specify HFE for Bipolar"
e2e_keys d :90 Enter :5000 Enter
e2e_expect d "Is Data Input Correct? (N)"
e2e_keys d :y
e2e_expect d "SPECIFY S11(M)"
e2e_keys d :.28 Enter :-120 Enter :8.5 Enter :95 Enter :.06 Enter :60 Enter :.45 Enter :-30 Enter
e2e_expect d "Is S-Parameter Data Correct? (Y)"
e2e_keys d :y
e2e_expect d "BFR91   .DAT"
e2e_expect d "Bytes free"
e2e_expect d "Any .DAT Files with the same Name will be writtened over."
e2e_keys d :E2ES Enter
e2e_expect d "DATA/E2ES.DAT  Data File Created"
e2e_expect d "Another File (N)?"
e2e_keys d :y
e2e_expect d "DATA FILE ENTRY"

# Y-entry pass, a JFET at 100 MHz.
e2e_keys d :y :j310 Enter :jf Enter :10 Enter :100 Enter :40 Enter :10 Enter :-25 Enter :1.2 Enter
e2e_expect d "Is Data Input Correct? (N)"
e2e_keys d :Y
e2e_expect d "SPECIFY Y11(M)"
e2e_keys d :.0045 Enter :72 Enter :.038 Enter :-18 Enter :.00028 Enter :93 Enter :.00042 Enter :78 Enter
e2e_expect d "Is Y-Parameter Data Correct? (Y)"
e2e_keys d :y
e2e_expect d "E2ES    .DAT"
e2e_keys d :E2EY Enter
e2e_expect d "Another File (N)?"
e2e_keys d :n

# Back in rfdesk4: the status and the fields devfile wrote, and the file.
e2e_expect d "RETURN FROM DEVFILE"
e2e_expect d "Return status         1  a device file was written"
e2e_expect d "Part number           J310"
e2e_expect d "Frequency (MHz)       100"
e2e_expect d "Breakdown (V)         25"
e2e_expect d "Device file DATA/E2EY.DAT"
e2e_expect d "Device type           JF"
e2e_keys d Enter
e2e_expect d "Last device: J310   file: E2EY"

# N5: an empty field gives 0.
e2e_keys d :m
e2e_expect d "Mode code for devfile: N5 (0 accepted)"
e2e_keys d :d
e2e_expect d "DATA FILE ENTRY"
e2e_keys d :s :zero Enter :gf Enter Enter :4000 Enter :60 Enter :10 Enter :6 Enter :.8 Enter
e2e_expect d "Is Data Input Correct? (N)"
e2e_keys d :y Enter Enter Enter Enter Enter Enter Enter Enter
e2e_expect d "Is S-Parameter Data Correct? (Y)"
e2e_keys d :y :E2EN Enter
e2e_expect d "Another File (N)?"
e2e_keys d :N
e2e_expect d "RETURN FROM DEVFILE"
e2e_expect d "VDS or VCE (V)        0"
e2e_expect d "Mode code             N5 (0 accepted)"
e2e_expect d "S11 magnitude         0"

# Esc on devfile's opening screen: status 2.
e2e_keys d Enter :d
e2e_expect d "DATA FILE ENTRY"
e2e_keys d Escape
e2e_expect d "Return status         2  left from the opening screen"

# Ctrl-\ in the middle of the dialogue hands the block back as Esc does, and
# the status names the screen it came on.
e2e_keys d Enter :d
e2e_expect d "DATA FILE ENTRY"
e2e_keys d :s :BF
e2e_keys d 'C-\'
e2e_expect d "RETURN FROM DEVFILE"
e2e_expect d "Return status         4  interrupted on the device screen"

# File names are UTF-8 on the file system: a name another tool made is listed
# as it reads, what the code page cannot show as a backslash escape, and a
# typed name becomes the same UTF-8 name (still N5, so empty fields give 0).
printf '1\r\n' >"$work/DATA/Ä1.DAT"
printf '1\r\n' >"$work/DATA/"$'\xff'"X.DAT"
printf '1\r\n' >"$work/DATA/日本.DAT"
printf '1\r\n' >"$work/DATA/日本2.DAT"
printf 'kept\r\n' >"$work/DATA/\\65E5.DAT"
e2e_keys d Enter :d
e2e_expect d "DATA FILE ENTRY"
e2e_keys d :s :zero Enter :gf Enter Enter :4000 Enter :60 Enter :10 Enter :6 Enter :.8 Enter
e2e_expect d "Is Data Input Correct? (N)"
e2e_keys d :y Enter Enter Enter Enter Enter Enter Enter Enter
e2e_expect d "Is S-Parameter Data Correct? (Y)"
e2e_keys d :y
e2e_expect d "Ä1      .DAT"
e2e_expect d '\xFFX   .DAT'
e2e_expect d '\65E5\672C.DAT    \65E5\672C2.DAT   \\65E5  .DAT'
e2e_keys d :Äü1 Enter
e2e_expect d "Another File (N)?"
# A second file under a typed escape: the literal name that looks like it is kept.
e2e_keys d :Y
e2e_expect d "DATA FILE ENTRY"
e2e_keys d :s :zero Enter :gf Enter Enter :4000 Enter :60 Enter :10 Enter :6 Enter :.8 Enter
e2e_expect d "Is Data Input Correct? (N)"
e2e_keys d :y Enter Enter Enter Enter Enter Enter Enter Enter
e2e_expect d "Is S-Parameter Data Correct? (Y)"
e2e_keys d :y
e2e_expect d "Enter New Data File Name"
e2e_keys d ':\65E5' Enter
e2e_expect d "Another File (N)?"
e2e_keys d :N
e2e_expect d "RETURN FROM DEVFILE"
[[ -f "$work/DATA/Äü1.DAT" ]] || fail "no DATA/Äü1.DAT in UTF-8: $(ls "$work/DATA" | od -c | head -5)"
[[ -e "$work/DATA/"$'\x8e\x81'"1.DAT" ]] && fail "the name was written as code page 437 bytes"
grep -q ZERO "$work/DATA/日.DAT" 2>/dev/null || fail "no DATA/日.DAT from the typed \\65E5: $(ls "$work/DATA")"
[[ $(cat "$work/DATA/\\65E5.DAT") == $'kept\r' ]] || fail "the file named \\65E5 literally was overwritten"
# ... and triode lists that name as typed, and loads it by it.
tri=$work/triode
mkdir -p "$tri"
cp "$here/../../examples/3-500Z.TUB" "$tri/$(basename "$work/DATA/Äü1.DAT" .DAT).TUB"
e2e_start t "$tri" "$bin/triode"
e2e_expect t "<CR> to Start"
e2e_keys t Enter
e2e_expect t "Äü1     .TUB"
e2e_keys t :Äü1 Enter
e2e_expect t "Select Option Desired"
e2e_stop t
# Two names the code page cannot show are listed apart, and each is opened.
cp "$here/../../examples/811A.TUB" "$tri/日本.TUB"
cp "$here/../../examples/8877.TUB" "$tri/日本2.TUB"
for typed in '\65E5\672C' '\65e5\672c2'; do
  e2e_start t "$tri" "$bin/triode"
  e2e_expect t "<CR> to Start"
  e2e_keys t Enter
  e2e_expect t '\65E5\672C.TUB    \65E5\672C2.TUB'
  e2e_keys t ":$typed" Enter
  e2e_expect t "Select Option Desired"
  e2e_stop t
done
e2e_keys d Enter Escape
e2e_expect d "[exited 0]"
e2e_stop d

# The files in the data folder, byte for byte where the values were typed.
expected=$(printf '"BFR91"\r\n"BI"\r\n500\r\n500\r\n5000\r\n1.9\r\n8\r\n35\r\n30\r\n90\r\n.28\r\n-120\r\n8.5\r\n95\r\n.06\r\n60\r\n.45\r\n-30\r\n2\r\n.8\r\n' | od -c)
[[ $(od -c <"$work/DATA/E2ES.DAT") == "$expected" ]] || fail "DATA/E2ES.DAT differs: $(cat -A "$work/DATA/E2ES.DAT")"
for f in E2EY E2EN; do
  [[ -f $work/DATA/$f.DAT ]] || fail "DATA/$f.DAT missing"
  [[ $(grep -c $'\r$' "$work/DATA/$f.DAT") == 20 ]] || fail "DATA/$f.DAT is not 20 CR LF lines"
done
grep -q '^-' <(sed -n 13p "$work/DATA/E2EY.DAT") || fail "S21 magnitude of a Y entry should carry the -2"
[[ ! -e $work/.rfdesk-block ]] || fail "the block file was left behind"
e2e_finish
