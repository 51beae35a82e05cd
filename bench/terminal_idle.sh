#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process figures of the terminal back end, in a real terminal (tmux):
#   - CPU used while a program waits for a key (target: 0.5 % of one core or less)
#   - start-up: open the terminal, show the first screen, give it back
#   terminal_idle.sh [path/to/term_demo] [seconds]      (or RF_BIN=folder of the programs)
set -u
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 0; }
demo=${1:-${RF_BIN:+$RF_BIN/term_demo}}
seconds=${2:-10}
[[ -n $demo && -x $demo ]] || { echo "term_demo not found (give its path or set RF_BIN)" >&2; exit 1; }
sock="rf-idle-$$"
t() { tmux -L "$sock" "$@"; }
trap 't kill-server 2>/dev/null' EXIT
env_line="env TERM=xterm-256color LANG=C.UTF-8"

# --- idle CPU -------------------------------------------------------------------
t new-session -d -s idle -x 80 -y 25 "$env_line $(printf '%q' "$demo"); sleep 3600"
for _ in $(seq 50); do
  t capture-pane -t idle -p | grep -q "TERMINAL CHECK" && break
  sleep 0.1
done
pid=$(pgrep -P "$(t display-message -p -t idle '#{pane_pid}')" -x term_demo)
[[ -n $pid ]] || { echo "term_demo did not start" >&2; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks "$pid")
w0=$(date +%s%N)
sleep "$seconds"
t1=$(ticks "$pid")
w1=$(date +%s%N)
idle=$(awk -v d=$((t1 - t0)) -v hz="$hz" -v ns=$((w1 - w0)) 'BEGIN { printf "%.2f", 100 * d / hz / (ns / 1e9) }')
echo "idle CPU while waiting for a key: ${idle} % of one core ($((t1 - t0)) ticks of 1/${hz} s in ${seconds} s)"
t kill-session -t idle

# --- start-up -------------------------------------------------------------------
runs=20
out=$(mktemp)
t new-session -d -s start -x 80 -y 25 \
  "s=\$(date +%s%N); for i in \$(seq $runs); do $env_line $(printf '%q' "$demo") --once || exit; done;
   e=\$(date +%s%N); echo \$(( (e - s) / $runs / 1000 )) > $(printf '%q' "$out"); sleep 3600"
for _ in $(seq 100); do
  [[ -s $out ]] && break
  sleep 0.1
done
[[ -s $out ]] || { echo "start-up runs did not finish" >&2; exit 1; }
echo "start-up (open, first screen, restore, exit): $(cat "$out") us a run, mean of $runs"
rm -f "$out"
awk -v v="$idle" 'BEGIN { exit !(v <= 0.5) }' || { echo "idle CPU above the 0.5 % target" >&2; exit 1; }
