#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks of lib.sh against panes that are known to be right or wrong: each
# check must fail where the program gives it no proof, and pass where it does.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; e2e_cleanup' EXIT

bad=0
# Runs a check in a subshell (its failure count stays there) and compares its
# outcome with the one wanted.
outcome() {
  local want=$1 what=$2
  shift 2
  if ("$@") 2>"$work/err"; then got=pass; else got=fail; fi
  if [[ $got != "$want" ]]; then
    echo "SELFTEST: $what: the check should $want, but did $got" >&2
    cat "$work/err" >&2
    bad=$((bad + 1))
  fi
}

# A program that takes its terminal and never reads it.
e2e_start deaf "$work" bash -c 'stty raw -echo; echo DEAF; sleep 3600'
# One that reads every key and shows nothing of it.
e2e_start quiet "$work" bash -c 'stty raw -echo; echo QUIET; cat >/dev/null'
# One that shows each key it reads.
e2e_start echoer "$work" bash -c 'stty raw -echo; echo ECHO; while IFS= read -r -n 1 c; do printf "got %s\r\n" "$c"; done'
e2e_expect deaf DEAF && e2e_expect quiet QUIET && e2e_expect echoer ECHO || exit 1

export E2E_WAIT=2
outcome fail "keys left unread by a frozen program" e2e_keys_same deaf :x
outcome fail "keys left unread, screen change asked" e2e_keys_change deaf :x
outcome pass "keys read, screen unchanged" e2e_keys_same quiet :x Enter :y
outcome fail "keys read, screen unchanged, a change asked" e2e_keys_change quiet :z
outcome fail "text that was on the screen before the keys" e2e_keys_expect quiet QUIET :q
outcome pass "text the keys brought" e2e_keys_expect echoer "got a" :a
outcome fail "keys that change the screen" e2e_keys_same echoer :b
outcome fail "text already on the screen, keys left unread" e2e_keys_expect deaf DEAF :w

# Exit statuses.
e2e_start five "$work" bash -c 'exit 5'
outcome pass "the status the program ended with" e2e_expect_exit five 5
outcome fail "another status" e2e_expect_exit five 0
outcome fail "a program that has not ended" e2e_expect_exit quiet 0

# Polling.
(sleep 0.5; touch "$work/later") &
outcome pass "a condition met later" e2e_poll "not met" test -e "$work/later"
wait
outcome fail "a condition never met" e2e_poll "never met" test -e "$work/never"

if ((bad)); then
  echo "$bad self-test case(s) went wrong" >&2
  exit 1
fi
e2e_finish
