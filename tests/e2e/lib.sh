# SPDX-License-Identifier: MIT
# Shared helpers for the end-to-end runs: each test drives a real binary in a
# private tmux server at 80 x 25 and reads its screen back.
#   e2e_start NAME DIR COMMAND...   e2e_keys NAME KEY...   e2e_screen NAME [-e]
#   e2e_expect NAME TEXT            e2e_status NAME        e2e_stop NAME
#   e2e_expect_exit NAME CODE       waits for the program to end with status CODE
#   e2e_poll WHAT COMMAND...        retries COMMAND until it succeeds (E2E_WAIT seconds)
# Checks that tie a screen to the keys just sent (each fails on a program that
# ignores them):
#   e2e_keys_expect NAME TEXT KEY...  TEXT must come up on a row that lacked it before the keys
#   e2e_keys_change NAME KEY...       the screen must change
#   e2e_keys_same NAME KEY...         the program must read the keys and the screen stay as it was
#   e2e_quiet NAME                    waits until the screen is at rest (for a snapshot to compare)
# A key ':text' is typed literally; others are tmux key names (Enter, Escape, F1, Up ...).
set -u
E2E_SOCKET="rf-e2e-$$"
E2E_DELAY=${E2E_DELAY:-0.15}
E2E_FAILS=0

if ! command -v tmux >/dev/null; then
  echo "tmux is not installed" >&2
  exit 1
fi

_tmux() { tmux -L "$E2E_SOCKET" "$@"; }
# One idle session keeps the private server up between the tests' sessions.
_tmux new-session -d -s keeper "sleep 3600"

e2e_start() {
  local name=$1 dir=$2
  shift 2
  local line
  printf -v line '%q ' "$@"
  _tmux new-session -d -s "$name" -x 80 -y 25 -c "$dir" \
    "env TERM=xterm-256color LANG=C.UTF-8 $line; echo \"[exited \$?]\"; sleep 3600"
  e2e_ready "$name"
}

# Waits up to E2E_WAIT seconds until the program in NAME has taken its terminal
# (line mode off), or has ended; keys typed before then could be lost.
e2e_ready() {
  local name=$1 tty i
  tty=$(_tmux display-message -p -t "$name" '#{pane_tty}')
  for i in $(seq $((${E2E_WAIT:-5} * 20))); do
    stty -F "$tty" -a 2>/dev/null | grep -qw -- -icanon && return 0
    [[ $(e2e_status "$name") != running ]] && return 0
    sleep 0.05
  done
  echo "FAIL: the program in $name did not take its terminal within ${E2E_WAIT:-5} s:" >&2
  e2e_screen "$name" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
  return 1
}

e2e_keys() {
  local name=$1 t
  shift
  for t in "$@"; do
    if [[ $t == :* ]]; then _tmux send-keys -t "$name" -l -- "${t#:}"; else _tmux send-keys -t "$name" "$t"; fi
    sleep "$E2E_DELAY"
  done
  sleep 0.3
}

e2e_screen() {
  local name=$1
  shift
  _tmux capture-pane -t "$name" -p "$@"
}

# The window's new size; the checks after it wait for what the program draws.
e2e_resize() { _tmux resize-window -t "$1" -x "$2" -y "$3"; }

# Waits up to E2E_WAIT seconds (default 5) for TEXT to appear on the screen.
e2e_expect() {
  local name=$1 text=$2 i
  for i in $(seq $((${E2E_WAIT:-5} * 10))); do
    if e2e_screen "$name" | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: '$text' not on the screen of $name:" >&2
  e2e_screen "$name" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
  return 1
}

# Bytes typed into NAME's terminal that its program has not read yet; 0 also
# when that cannot be told (a terminal in line mode reports no partial line).
_e2e_unread() {
  local tty
  tty=$(_tmux display-message -p -t "$1" '#{pane_tty}' 2>/dev/null) || { echo 0; return; }
  # 0x541B is FIONREAD on Linux.
  perl -MFcntl -e 'sysopen(my $f, $ARGV[0], O_RDONLY | O_NOCTTY | O_NONBLOCK) or exit 1;
    my $n = pack("i", 0); ioctl($f, 0x541B, $n) or exit 1; print unpack("i", $n)' "$tty" 2>/dev/null ||
    echo 0
}

# Sends the keys, then waits (up to E2E_WAIT seconds) until the program has read
# them; a program that leaves them unread fails the check.
_e2e_send() {
  local name=$1 t i n
  shift
  for t in "$@"; do
    if [[ $t == :* ]]; then _tmux send-keys -t "$name" -l -- "${t#:}"; else _tmux send-keys -t "$name" "$t"; fi
    sleep "$E2E_DELAY"
  done
  for i in $(seq $((${E2E_WAIT:-5} * 20))); do
    n=$(_e2e_unread "$name")
    ((n == 0)) && return 0
    sleep 0.05
  done
  echo "FAIL: $name left $n byte(s) of the keys '$*' unread for ${E2E_WAIT:-5} s:" >&2
  e2e_screen "$name" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
  return 1
}

# True when some row of the screen $2 holds TEXT $3 and the same row of $1 did not.
_e2e_new_text() {
  local -a old new
  local i
  mapfile -t old <<<"$1"
  mapfile -t new <<<"$2"
  for i in "${!new[@]}"; do
    [[ ${new[i]} == *"$3"* && ${old[i]-} != *"$3"* ]] && return 0
  done
  return 1
}

_e2e_fail_change() {
  echo "FAIL: $1 on $2; before the keys:" >&2
  printf '%s\n' "$3" >&2
  echo "after:" >&2
  e2e_screen "$2" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
  return 1
}

e2e_keys_expect() {
  local name=$1 text=$2 before i
  shift 2
  before=$(e2e_screen "$name")
  _e2e_send "$name" "$@" || return 1
  for i in $(seq $((${E2E_WAIT:-5} * 10))); do
    _e2e_new_text "$before" "$(e2e_screen "$name")" "$text" && return 0
    sleep 0.1
  done
  _e2e_fail_change "keys '$*' brought no new '$text'" "$name" "$before"
}

e2e_keys_change() {
  local name=$1 before i
  shift
  before=$(e2e_screen "$name")
  _e2e_send "$name" "$@" || return 1
  for i in $(seq $((${E2E_WAIT:-5} * 10))); do
    [[ $(e2e_screen "$name") != "$before" ]] && return 0
    sleep 0.1
  done
  _e2e_fail_change "keys '$*' left the screen as it was" "$name" "$before"
}

# Each key is watched on its own (so that two page turns cannot cancel out): once the
# program has read it, the screen must stay as it was for E2E_SETTLE seconds (default 0.5).
e2e_keys_same() {
  local name=$1 before t i n
  shift
  before=$(e2e_screen "$name")
  n=$(awk -v s="${E2E_SETTLE:-0.5}" 'BEGIN { print int(s * 10) }')
  for t in "$@"; do
    _e2e_send "$name" "$t" || return 1
    for i in $(seq "$n"); do
      sleep 0.1
      [[ $(e2e_screen "$name") == "$before" ]] || {
        _e2e_fail_change "key '$t' (of '$*') changed the screen" "$name" "$before"
        return 1
      }
    done
  done
}

e2e_quiet() {
  local name=$1 last now i still=0
  last=$(e2e_screen "$name")
  for i in $(seq $((${E2E_WAIT:-5} * 10))); do
    sleep 0.1
    now=$(e2e_screen "$name")
    if [[ $now == "$last" ]]; then
      ((++still >= 3)) && return 0
    else
      still=0 last=$now
    fi
  done
  echo "FAIL: the screen of $name did not come to rest" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
  return 1
}

e2e_status() {
  local last
  last=$(e2e_screen "$1" | grep -o '\[exited [0-9]*\]' | tail -n 1)
  if [[ -n $last ]]; then echo "${last//[\[\]]/}"; else echo running; fi
}

# Retries COMMAND... for up to E2E_WAIT seconds until it succeeds; fails saying WHAT.
e2e_poll() {
  local what=$1 i
  shift
  for i in $(seq $((${E2E_WAIT:-5} * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  echo "FAIL: $what" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
  return 1
}
# True when TEXT is not on NAME's screen (for e2e_poll).
e2e_lacks() { ! e2e_screen "$1" | grep -qF -- "$2"; }

# Waits up to E2E_WAIT seconds for the program in NAME to end; its exit status
# must be CODE.
e2e_expect_exit() {
  local name=$1 want=$2 st i
  for i in $(seq $((${E2E_WAIT:-5} * 10))); do
    st=$(e2e_status "$name")
    [[ $st != running ]] && break
    sleep 0.1
  done
  [[ $st == "exited $want" ]] && return 0
  echo "FAIL: $name: '$st', wanted 'exited $want':" >&2
  e2e_screen "$name" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
  return 1
}

# For the scripts' EXIT trap: the private server goes, however the script ends.
e2e_cleanup() { _tmux kill-server 2>/dev/null || true; }

e2e_stop() { _tmux kill-session -t "$1" 2>/dev/null || true; }

e2e_finish() {
  _tmux kill-server 2>/dev/null || true
  if ((E2E_FAILS)); then
    echo "$E2E_FAILS check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
