#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the default build, shows its control data and
# contents, and, as root, installs it with apt-get, checks the installed suite
# under /usr and removes it again, leaving nothing behind.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/default
cd "$build"
rm -f rfdesk_*.deb
cpack -G DEB
debs=(rfdesk_*.deb)
((${#debs[@]} == 1)) || { echo "expected one package, found: ${debs[*]}" >&2; exit 1; }
deb=$build/${debs[0]}
echo "--- dpkg-deb -I ${debs[0]}"
dpkg-deb -I "$deb"
echo "--- dpkg-deb -c ${debs[0]}"
dpkg-deb -c "$deb"
# The interactive programs and rfdesk are static here; rfdesk-plot is not,
# and its libraries (PLplot) must be named.
dpkg-deb -f "$deb" Depends | grep -q libplplot || { echo "Depends lacks the shared libraries" >&2; exit 1; }

if ((EUID != 0)); then
  echo "not root: the package is built and shown, not installed"
  exit 0
fi
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
echo "--- apt-get install ./${debs[0]}"
(cd "$build" && DEBIAN_FRONTEND=noninteractive apt-get install -y "./${debs[0]}")
[[ $(dpkg-query -W -f='${Status}' rfdesk) == "install ok installed" ]]
bash "$top/tests/install/check_install.sh" "$build" /usr
echo "--- apt-get remove rfdesk"
DEBIAN_FRONTEND=noninteractive apt-get remove -y --purge rfdesk
left=0
while read -r f; do
  if [[ -e $f ]]; then
    echo "left behind: $f" >&2
    left=1
  fi
done <<<"$files"
for d in /usr/share/rfdesk /usr/share/doc/rfdesk; do
  [[ ! -e $d ]] || { echo "left behind: $d" >&2; left=1; }
done
((left == 0))
echo "the package installed, ran and was removed cleanly"
