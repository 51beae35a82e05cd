#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks an installed suite as a user meets it.
#   check_install.sh BUILD           installs BUILD into a temporary prefix, moves
#                                    it elsewhere and checks it there
#   check_install.sh BUILD PREFIX    checks what is already installed under PREFIX
#                                    (/usr for the Debian package)
# The layout, --help / --version / a bad argument without a terminal, every
# manual page through man --warnings, and every program started in a pty from
# a folder of its own, finding its font and samples from the install alone.
set -u
build=$(cd "${1:?usage: check_install.sh BUILD [PREFIX]}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
examples=$top/examples
scratch=$(mktemp -d)

# Nothing from the caller may point the programs at data or hand-overs.
unset RFDESK_DATA RFDESK_BLOCK RFDESK_PNG_DIR RFDESK_PRINTER RFDESK_GRAPHICS
export PATH=/usr/local/bin:/usr/bin:/bin
source "$top/tests/e2e/lib.sh"
trap 'e2e_cleanup; rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
}

if [[ -n ${2:-} ]]; then
  prefix=$2
else
  cmake --install "$build" --prefix "$scratch/first" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
  # Wherever the prefix is: the programs must not rely on where it was made.
  mv "$scratch/first" "$scratch/moved"
  prefix=$scratch/moved
fi
echo "checking the install under $prefix"

programs=(atten triode wideband netdraw devfile rfdesk4)
interactive=("${programs[@]}")
[[ -x $build/bin/rfdesk ]] && programs+=(rfdesk)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# --- layout
for p in "${programs[@]}"; do
  [[ -f $prefix/bin/$p && -x $prefix/bin/$p ]] || fail "no program $prefix/bin/$p"
  [[ -f $prefix/share/man/man1/$p.1.gz ]] || fail "no manual page $prefix/share/man/man1/$p.1.gz"
done
data_files=$(cd "$examples" && find . -type f | sort)
[[ $(cd "$prefix/share/rfdesk" 2>/dev/null && find . -type f | sort) == "$data_files" ]] ||
  fail "share/rfdesk holds other files than examples/: $(cd "$prefix/share/rfdesk" && find . -type f | sort | tr '\n' ' ')"
while read -r f; do
  cmp -s "$examples/$f" "$prefix/share/rfdesk/$f" || fail "share/rfdesk/$f differs from examples/$f"
done <<<"$data_files"
# The Debian package compresses the larger documents.
for f in README.md LICENSE helva.fon.LICENSE; do
  [[ -s $prefix/share/doc/rfdesk/$f || -s $prefix/share/doc/rfdesk/$f.gz ]] || fail "no $prefix/share/doc/rfdesk/$f"
done

# --- bash completion, where bash-completion finds it by the command's name
completions=$prefix/share/bash-completion/completions
for p in "${programs[@]}"; do
  [[ -r $completions/$p ]] || fail "no bash completion $completions/$p"
done
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
  for p in "${programs[@]}"; do
    loaded=$(XDG_DATA_DIRS=$prefix/share PATH=$prefix/bin:$PATH bash -c \
      'source /usr/share/bash-completion/bash_completion; __load_completion "$1"; complete -p "$1"' _ "$p" 2>&1)
    [[ $loaded == *" -F _rfdesk"*" $p" ]] || fail "bash-completion does not load the completion of $p: $loaded"
  done
fi

# --- arguments, with no terminal anywhere
for p in "${programs[@]}"; do
  exe=$prefix/bin/$p
  out=$("$exe" --help </dev/null 2>/dev/null) || fail "$p --help: exit status $?"
  grep -qi "^usage: $p " <<<"$out" || fail "$p --help gives no usage line: $out"
  out=$("$exe" --version </dev/null 2>/dev/null) || fail "$p --version: exit status $?"
  [[ $out == *"$version"* ]] || fail "$p --version does not give $version: $out"
done
for p in "${interactive[@]}"; do
  exe=$prefix/bin/$p
  "$exe" --bogus </dev/null >"$scratch/out" 2>"$scratch/err"
  status=$?
  ((status == 2)) || fail "$p --bogus: exit status $status"
  [[ ! -s $scratch/out ]] || fail "$p --bogus wrote to standard output"
  (($(wc -l <"$scratch/err") == 1)) && grep -q "^$p: unknown argument '--bogus'; usage: $p " "$scratch/err" ||
    fail "$p --bogus: $(cat "$scratch/err")"
done

# --- manual pages
for p in "${programs[@]}"; do
  page=$prefix/share/man/man1/$p.1.gz
  [[ -f $page ]] || continue
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man --warnings -l $page: $warnings"
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
  sections=("NAME" "SYNOPSIS" "DESCRIPTION" "FILES" "ENVIRONMENT" "EXIT STATUS" "EXAMPLE")
  [[ $p == rfdesk ]] || sections+=("KEYS")
  for s in "${sections[@]}"; do
    grep -qx "$s" <<<"$text" || fail "$p.1 has no $s section"
  done
  grep -q "^ *$p - " <<<"$text" || fail "$p.1 does not name $p"
done

# --- in a pty, from folders of their own
bin=$prefix/bin
for p in atten triode wideband netdraw devfile; do mkdir -p "$scratch/alone-$p"; done
e2e_start atten "$scratch/alone-atten" "$bin/atten"
e2e_expect atten "LEVEL OF ATTENUATION IN dB IF KNOWN?"
e2e_start triode "$scratch/alone-triode" "$bin/triode"
e2e_expect triode "<CR> to Start"
e2e_start wideband "$scratch/alone-wideband" "$bin/wideband"
e2e_expect wideband "BROADBAND MATCHING MENU"
e2e_start devfile "$scratch/alone-devfile" "$bin/devfile"
e2e_expect devfile "DATA FILE ENTRY"
e2e_start netdraw "$scratch/alone-netdraw" env RFDESK_PNG_DIR="$scratch/png-alone" "$bin/netdraw"
for s in atten triode wideband devfile netdraw; do
  [[ $(e2e_status "$s") == running ]] || fail "$s did not stay up: $(e2e_screen "$s")"
done
if [[ " ${programs[*]} " == *" rfdesk "* ]]; then
  mkdir -p "$scratch/alone-rfdesk"
  e2e_start rfdesk "$scratch/alone-rfdesk" "$bin/rfdesk" atten --db 10
  e2e_expect rfdesk "[exited 0]"
  e2e_stop rfdesk
fi

# rfdesk hands a plot to rfdesk-plot in libexec/rfdesk, found from its own
# folder (the install was moved: nothing else points there); without a plot
# it does not load PLplot.
if [[ " ${programs[*]} " == *" rfdesk "* ]]; then
  [[ -x $prefix/libexec/rfdesk/rfdesk-plot ]] || fail "no $prefix/libexec/rfdesk/rfdesk-plot"
  mkdir -p "$scratch/plot"
  (cd "$scratch/plot" && "$bin/rfdesk" wideband --f1 5 --f2 30 --rh 50 --rl 12.5 --order 4 --plot w.svg </dev/null >out 2>err) ||
    fail "rfdesk --plot w.svg from the install: $(cat "$scratch/plot/err")"
  grep -q "<svg" "$scratch/plot/w.svg" 2>/dev/null || fail "rfdesk --plot w.svg from the install wrote no SVG"
  ! LC_ALL=C readelf -d "$bin/rfdesk" 2>/dev/null | grep -q "NEEDED.*plplot" || fail "the installed rfdesk needs PLplot"
fi

# netdraw's captions come from the installed helva.fon: its page is the one
# drawn with RFDESK_DATA on share/rfdesk, and not the one drawn without a font.
mkdir -p "$scratch/nofont"
e2e_start nofont "$scratch/alone-netdraw" env RFDESK_DATA="$scratch/nofont" RFDESK_PNG_DIR="$scratch/png-nofont" "$bin/netdraw"
e2e_start share "$scratch/alone-netdraw" env RFDESK_DATA="$prefix/share/rfdesk" RFDESK_PNG_DIR="$scratch/png-share" "$bin/netdraw"
for d in alone nofont share; do
  for i in $(seq 50); do [[ -s $scratch/png-$d/netdraw-page1.png ]] && break; sleep 0.1; done
  [[ -s $scratch/png-$d/netdraw-page1.png ]] || fail "netdraw drew no page ($d)"
done
cmp -s "$scratch/png-alone/netdraw-page1.png" "$scratch/png-share/netdraw-page1.png" ||
  fail "netdraw from another folder drew its page without the installed font"
cmp -s "$scratch/png-alone/netdraw-page1.png" "$scratch/png-nofont/netdraw-page1.png" &&
  fail "netdraw's page is the same without any font"
for s in atten triode wideband devfile netdraw nofont share; do e2e_stop "$s"; done

# rfdesk4 in an empty folder: one line says so, nothing is written until C;
# then the samples are there for triode, devfile reads DAT.CFG, netdraw and
# devfile hand over and come back.
work=$scratch/work
mkdir -p "$work"
e2e_start menu "$work" "$bin/rfdesk4"
e2e_expect menu "This folder has no tube or device files. Press C to copy the samples here."
e2e_keys_same menu :x :z
[[ -z $(ls -A "$work") ]] || fail "rfdesk4 wrote into the folder unasked: $(ls -A "$work")"
e2e_keys_expect menu "Copied 8 sample files into this folder" :c
for f in 3-500Z.TUB 811A.TUB 8877.TUB DAT.CFG DATA/BFR91.DAT DATA/J310.DAT DATA/MGF1302.DAT; do
  [[ -f $work/$f ]] || fail "C did not copy $f"
done
e2e_keys_expect menu "<CR> to Start" :t
e2e_keys_expect menu "3-500Z  .TUB" Enter
e2e_keys_expect menu "Select Option Desired" :3-500Z Enter
e2e_keys_expect menu "RFDESK4  RF DESIGN SUITE" F9
e2e_keys_expect menu "DATA FILE ENTRY" :d
e2e_keys_expect menu "RETURN FROM DEVFILE" Escape
e2e_keys_expect menu "RFDESK4  RF DESIGN SUITE" Enter
e2e_keys_expect menu "BROADBAND MATCHING MENU" :w
e2e_keys_expect menu "RFDESK4  RF DESIGN SUITE" Escape
e2e_keys_expect menu "LEVEL OF ATTENUATION IN dB IF KNOWN?" :a
e2e_keys_expect menu "T Attenuator Values" :10 Enter Enter Enter Enter
e2e_keys_expect menu "RFDESK4  RF DESIGN SUITE" Escape
[[ -z $(e2e_screen menu | grep -F "Press C to copy") ]] || fail "the samples are still offered"
e2e_keys_change menu :s
sleep 1
e2e_keys_expect menu "RETURN FROM NETDRAW" Escape
e2e_keys_expect menu "RFDESK4  RF DESIGN SUITE" Enter
e2e_keys menu Escape
e2e_expect menu "[exited 0]"
[[ ! -e $work/.rfdesk-block ]] || fail "a hand-over block was left behind"

e2e_finish
