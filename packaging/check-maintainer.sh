#!/bin/sh
# SPDX-License-Identifier: MIT
# Whether the Debian package's Maintainer is a real address, as a package
# must name someone who answers for it.
#   check-maintainer.sh 'Name <user@example.org>'
#   check-maintainer.sh --control debian/control    its Maintainer field
# Silent with status 0 when it is; otherwise one line on standard error and
# status 1. Refused: no name, no <address>, an address on localhost or a
# domain that cannot receive mail (example.*, *.invalid, *.test, *.local,
# *.localdomain, *.example) and no-reply addresses.
if [ "${1:-}" = --control ]; then
  [ -r "${2:-}" ] || { echo "rfdesk: cannot read ${2:-the control file}" >&2; exit 1; }
  value=$(sed -n 's/^Maintainer:[[:space:]]*//p' "$2" | head -n 1)
  where="the Maintainer field of $2"
else
  value=${1-}
  where="the package's Maintainer"
fi
value=$(printf '%s' "$value" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')

refuse() {
  echo "rfdesk: $where is not a real address (${value:-empty}): $1; set it to the name and e-mail address of whoever publishes the package" >&2
  exit 1
}

[ -n "$value" ] || refuse "it is not set"
name=$(printf '%s' "$value" | sed -n 's/^\([^<>]*[^<>[:space:]]\)[[:space:]]*<[^<>]*>$/\1/p')
address=$(printf '%s' "$value" | sed -n 's/^[^<>]*<\([^<>[:space:]]*\)>$/\1/p')
[ -n "$name" ] && [ -n "$address" ] || refuse "it must read Name <address>"
user=${address%@*}
domain=$(printf '%s' "${address#*@}" | tr 'A-Z' 'a-z')
case $address in
  *@*@* | @* | *@) refuse "the address is malformed" ;;
  *@*) ;;
  *) refuse "the address has no @" ;;
esac
case $domain in
  *.*.) refuse "the domain ends in a dot" ;;
  *.*) ;;
  *) refuse "the domain $domain is not a mail domain" ;;
esac
case $domain in
  localhost | *.localhost | localdomain | *.localdomain | *.local | *.invalid | *.test | *.example | \
    example.com | example.net | example.org | *.example.com | *.example.net | *.example.org)
    refuse "mail to $domain goes nowhere" ;;
esac
case $(printf '%s' "$user" | tr 'A-Z' 'a-z') in
  noreply | no-reply | donotreply | do-not-reply) refuse "$address takes no mail" ;;
esac
case $domain in
  users.noreply.* | noreply.*) refuse "$address takes no mail" ;;
esac
exit 0
