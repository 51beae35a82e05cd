#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion against the built rfdesk: subcommands, options and
# their values as each --help gives them, file names where a file is asked
# for, and --help / --version for the interactive programs. Run once as it
# stands and once under bash-completion's helpers where they are installed.
#   completion_test.sh COMPLETION_FILE     (RF_BIN: the built programs)
set -u
script=$(cd "$(dirname "${1:?usage: completion_test.sh COMPLETION_FILE}")" && pwd)/$(basename "$1")
bin=${RF_BIN:?set RF_BIN to the folder of the built programs}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files/sub"
: >"$work/files/8877.TUB"
: >"$work/files/J310.DAT"
: >"$work/files/rows.csv"

# Each case: the line before the cursor (its last word is completed), then
# the words that must be offered, then after a "!" those that must not.
# "=" alone expects nothing at all.
cases=(
  "rfdesk |wideband atten triode y2s touchstone match convert cascade device batch help --help --version"
  "rfdesk help |wideband atten triode match device batch ! help --help"
  "rfdesk help at|atten"
  "rfdesk help atten |="
  "rfdesk w|wideband"
  "rfdesk --v|--version"
  "rfdesk wideband --f|--f1 --f2 --form --format ! --rh --db"
  "rfdesk wideband --t|--terminating"
  "rfdesk wideband --terminating |series parallel"
  "rfdesk wideband --form l|lp-first"
  "rfdesk wideband --format |table json csv"
  "rfdesk wideband --e-series |E12 E24 E96 ! e12"
  "rfdesk wideband --load sh|shunt-l: shunt-c:"
  "rfdesk wideband --f1 |="
  "rfdesk atten --db 10 --z|--zi --zo"
  "rfdesk atten --db |="
  "rfdesk triode --class a|ab1 ab2 ! AB1"
  "rfdesk triode --mode |z y ww w"
  "rfdesk triode --input |t pi"
  "rfdesk triode --p|--plate-load --po"
  "rfdesk triode --load-|--load-resistance"
  "rfdesk triode --plate-load |="
  "rfdesk wideband --h|--high-port --help"
  "rfdesk wideband --lo|--low-port --load"
  "rfdesk triode --tube 88|8877.TUB"
  "rfdesk triode --tube examples --d|--dynamic-po --dynamic-fo"
  "rfdesk touchstone J|J310.DAT"
  "rfdesk touchstone J310.DAT -|-o --output -h --help"
  "rfdesk touchstone J310.DAT -o su|sub"
  "rfdesk batch r|rows.csv"
  "rfdesk batch rows.csv --command |wideband atten triode y2s"
  "rfdesk y2s J|="
  "rfdesk bogus --|="
  "atten -|--help --version"
  "netdraw --v|--version"
  "rfdesk4 --h|--help"
  "triode --help |="
)

run_cases() {  # LABEL [bash-completion file]
  local label=$1 helpers=${2:-}
  (
    cd "$work/files" || exit 1
    export PATH="$bin:/usr/bin:/bin"
    [[ -n $helpers ]] && source "$helpers"
    source "$script"
    fails=0
    for c in "${cases[@]}"; do
      line=${c%%|*} want=${c#*|}
      read -ra COMP_WORDS <<<"$line"
      [[ $line == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE=$line COMP_POINT=${#line}
      completion=$(complete -p "${COMP_WORDS[0]}" 2>/dev/null) || { echo "FAIL ($label): no completion for ${COMP_WORDS[0]}"; fails=$((fails + 1)); continue; }
      fn=$(sed -n 's/.*-F \([^ ]*\).*/\1/p' <<<"$completion")
      COMPREPLY=()
      "$fn" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
      got=" ${COMPREPLY[*]} "
      got=${got//\/ / }  # a folder is offered with its slash by some helpers
      if [[ $want == "=" ]]; then
        [[ $got == "  " ]] || { echo "FAIL ($label): '$line' offered$got"; fails=$((fails + 1)); }
        continue
      fi
      yes=${want%%!*} no=
      [[ $want == *!* ]] && no=${want#*!}
      for w in $yes; do
        [[ $got == *" $w "* ]] || { echo "FAIL ($label): '$line' did not offer $w (offered:$got)"; fails=$((fails + 1)); }
      done
      for w in $no; do
        [[ $got != *" $w "* ]] || { echo "FAIL ($label): '$line' offered $w (offered:$got)"; fails=$((fails + 1)); }
      done
    done
    echo "$label: $((${#cases[@]})) lines completed, $fails failures"
    ((fails == 0))
  )
}

status=0
run_cases "plain bash" || status=1
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
  run_cases "with bash-completion" /usr/share/bash-completion/bash_completion || status=1
fi
exit $status
