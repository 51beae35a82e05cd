# SPDX-License-Identifier: MIT
# Bash completion for the RF Desk programs. rfdesk: its subcommands, each
# subcommand's options and the values an option allows, all read from the
# --help of the rfdesk being completed (once per shell), so they match it.
# atten, triode, wideband, netdraw, devfile and rfdesk4: --help and --version.
# Installed as bash-completion/completions/rfdesk, the others linked to it.

# The words of a --help section ("Subcommands:", "Options:", "Positionals:").
_rfdesk_help_section() {
  sed -n "/^$2:\$/,/^\$/p" <<<"$1" | sed '1d'
}

# Fills _rfdesk_cache_<sub>_{options,choices,files} from `rfdesk SUB --help`;
# the top level is the sub "_".
_rfdesk_learn() {
  local cmd=$1 sub=$2 key help line opt choices
  key=${sub//[^a-zA-Z0-9]/_}
  local known=_rfdesk_cache_${key}_from
  [[ ${!known-} == "$cmd" ]] && return 0
  if [[ $sub == _ ]]; then
    help=$("$cmd" --help 2>/dev/null)
  else
    help=$("$cmd" "$sub" --help 2>/dev/null)
  fi
  local options=() pairs=() files= names name
  while IFS= read -r line; do
    # An option may have several names: "  -o,--output TEXT", "  --rl,--plate-load TEXT".
    [[ $line =~ ^\ +(-[a-zA-Z0-9-]+(,-[a-zA-Z0-9-]+)*)(\ +[A-Z]+:\{([^}]*)\})? ]] || continue
    names=${BASH_REMATCH[1]//,/ }
    choices=${BASH_REMATCH[4]}
    for name in $names; do
      options+=("$name")
      [[ -n $choices ]] && pairs+=("$name=${choices//,/ }")
    done
  done < <(_rfdesk_help_section "$help" Options)
  # A positional named file takes a file name.
  _rfdesk_help_section "$help" Positionals | grep -q '^ *file ' && files=1
  printf -v "_rfdesk_cache_${key}_options" '%s' "${options[*]}"
  printf -v "_rfdesk_cache_${key}_choices" '%s' "$(printf '%s\n' "${pairs[@]}")"
  printf -v "_rfdesk_cache_${key}_files" '%s' "$files"
  if [[ $sub == _ ]]; then
    local subs
    subs=$(_rfdesk_help_section "$help" Subcommands | awk '{print $1}' | tr '\n' ' ')
    printf -v _rfdesk_cache___subcommands '%s' "$subs"
  fi
  printf -v "$known" '%s' "$cmd"
}

# The values an option allows, each once whatever its case (E12 before e12).
_rfdesk_choices() {
  local key=$1 opt=$2 var line
  var=_rfdesk_cache_${key}_choices
  while IFS= read -r line; do
    [[ ${line%%=*} == "$opt" ]] || continue
    tr ' ' '\n' <<<"${line#*=}" | awk '!seen[tolower($0)]++'
    return 0
  done <<<"${!var}"
  return 1
}

_rfdesk_files() {
  if declare -F _filedir >/dev/null; then
    _filedir
  else
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$1")
  fi
}

_rfdesk() {
  local cur prev words cword
  if declare -F _get_comp_words_by_ref >/dev/null; then
    _get_comp_words_by_ref -n : cur prev words cword
  else
    words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
    cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  fi
  COMPREPLY=()
  local cmd=${words[0]} sub= i
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} == -* ]] && continue
    sub=${words[i]}
    break
  done
  _rfdesk_learn "$cmd" _
  if [[ -z $sub ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_rfdesk_cache___subcommands $_rfdesk_cache___options" -- "$cur")
    return 0
  fi
  [[ " $_rfdesk_cache___subcommands " == *" $sub "* ]] || return 0
  if [[ $sub == help ]]; then
    # "rfdesk help SUBCOMMAND": one subcommand's name.
    [[ $prev == help ]] &&
      mapfile -t COMPREPLY < <(compgen -W "${_rfdesk_cache___subcommands/help/}" -- "$cur")
    return 0
  fi
  _rfdesk_learn "$cmd" "$sub"
  local key=${sub//[^a-zA-Z0-9]/_} values
  case $prev in
    --tube | --spice | --s2p | --plot | -o | --output)
      _rfdesk_files "$cur"
      return 0
      ;;
    --load)
      compopt -o nospace 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -W "series-l: series-c: shunt-l: shunt-c:" -- "$cur")
      declare -F __ltrim_colon_completions >/dev/null && __ltrim_colon_completions "$cur"
      return 0
      ;;
  esac
  if values=$(_rfdesk_choices "$key" "$prev"); then
    mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
    return 0
  fi
  local options=_rfdesk_cache_${key}_options files=_rfdesk_cache_${key}_files
  # After an option that takes a number, nothing is offered.
  if [[ $prev == -* && " ${!options} " == *" $prev "* && $prev != -h && $prev != --help ]]; then
    return 0
  fi
  if [[ $cur == -* || -z ${!files} ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${!options}" -- "$cur")
  else
    _rfdesk_files "$cur"
  fi
}

_rfdesk_program() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  ((COMP_CWORD == 1)) || return 0
  mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur")
}

complete -F _rfdesk rfdesk
complete -F _rfdesk_program atten triode wideband netdraw devfile rfdesk4
