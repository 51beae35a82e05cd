#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the suite if needed and starts the main menu in ./run, a working
# folder made from examples/ on first use (printouts and written files land
# there, never in the checkout).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup-deps.sh"
(cd "$top" && cmake --preset default >/dev/null && cmake --build --preset default >/dev/null)
work=${RFDESK_WORKDIR:-$top/run}
if [[ ! -d $work ]]; then
  mkdir -p "$work"
  cp -R "$top/examples/." "$work/"
fi
cd "$work"
exec "$top/build/default/bin/rfdesk4"
