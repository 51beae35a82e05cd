#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Maintainer check that stops a package build: real addresses pass,
# placeholders fail with one line that names the value, and the control
# file's field is the one read.
set -u
check=$(cd "$(dirname "$0")/../../packaging" && pwd)/check-maintainer.sh
fails=0
fail() {
  echo "FAIL: $*" >&2
  fails=$((fails + 1))
}

# VALUE|EXPECTED (ok, or a part of the one line of refusal)
cases=(
  "RF Desk Maintainers <maintainers@rfdesk.org>|ok"
  "Jane Doe <jane.doe@mail.rfdesk.org>|ok"
  "  Jane Doe   <jane@rfdesk.org>  |ok"
  "|it is not set"
  "RF Desk developers <rfdesk@localhost>|not a mail domain"
  "RF Desk <rfdesk@build.localhost>|goes nowhere"
  "Someone <someone@example.org>|goes nowhere"
  "Someone <someone@mail.example.com>|goes nowhere"
  "Someone <someone@host.invalid>|goes nowhere"
  "Someone <someone@box.local>|goes nowhere"
  "Seed <maintainers@users.noreply.c-seed.example>|goes nowhere"
  "Bot <noreply@rfdesk.org>|takes no mail"
  "Bot <x@users.noreply.github.com>|takes no mail"
  "maintainers@rfdesk.org|Name <address>"
  "<maintainers@rfdesk.org>|Name <address>"
  "RF Desk <maintainers.rfdesk.org>|has no @"
  "RF Desk <a@b@rfdesk.org>|malformed"
  "RF Desk <@rfdesk.org>|malformed"
  "RF Desk <maintainers@rfdesk>|not a mail domain"
)
for c in "${cases[@]}"; do
  value=${c%|*} expected=${c##*|}
  err=$(sh "$check" "$value" 2>&1)
  status=$?
  if [[ $expected == ok ]]; then
    ((status == 0)) && [[ -z $err ]] || fail "'$value' was refused: $err"
  else
    ((status == 1)) || fail "'$value' gave status $status"
    (($(wc -l <<<"$err") == 1)) || fail "'$value' is refused in more than one line: $err"
    [[ $err == *"$expected"* ]] || fail "'$value': '$expected' not in: $err"
    trimmed=$(sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$value")
    [[ -z $trimmed || $err == *"($trimmed)"* ]] || fail "'$value' is not named: $err"
  fi
done

# From a control file: the source stanza's field, whatever comes after it.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'Source: x\nMaintainer: RF Desk developers <rfdesk@localhost>\n\nPackage: x\n' >"$dir/control"
err=$(sh "$check" --control "$dir/control" 2>&1) && fail "a control file on localhost passed"
[[ $err == *"Maintainer field of $dir/control"*"rfdesk@localhost"* ]] || fail "the control file's field is not named: $err"
printf 'Source: x\nMaintainer: RF Desk Maintainers <maintainers@rfdesk.org>\n' >"$dir/control"
sh "$check" --control "$dir/control" || fail "a good control file was refused"
printf 'Source: x\n' >"$dir/control"
err=$(sh "$check" --control "$dir/control" 2>&1) && fail "a control file without Maintainer passed"
[[ $err == *"not set"* ]] || fail "a missing field is not named so: $err"
sh "$check" --control "$dir/none" 2>/dev/null && fail "a missing control file passed"

((fails == 0)) && echo "the Maintainer check passed all ${#cases[@]} addresses and the control file cases"
((fails == 0))
