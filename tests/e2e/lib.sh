# Shared helpers for the end-to-end runs: each test drives a real binary in a
# private tmux server at 80 x 25 and reads its screen back.
#   e2e_start NAME DIR COMMAND...   e2e_keys NAME KEY...   e2e_screen NAME [-e]
#   e2e_expect NAME TEXT            e2e_status NAME        e2e_stop NAME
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
  sleep 0.5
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

e2e_resize() { _tmux resize-window -t "$1" -x "$2" -y "$3"; sleep 0.4; }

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

e2e_status() {
  local last
  last=$(e2e_screen "$1" | grep -o '\[exited [0-9]*\]' | tail -n 1)
  if [[ -n $last ]]; then echo "${last//[\[\]]/}"; else echo running; fi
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
