#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Looks for Y-parameters on which the Y-to-S shortcut, with its two rounding
# checks taken out, would store other digits than the direct conversion. The
# cases it prints are the table in ../y_to_s_rounding_test.cpp.
#   find_rounding_cases.sh BUILD_DIR [SECONDS] [CASES] [magnitudes|angles]
# "angles" aims at the arguments' check alone (8 threads), the default at the
# sums' check.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../../.." && pwd)
build=${1:?give the build folder (e.g. build/default)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The shortcut without its checks: where they would give up it carries on, and
# says so, so that only those conversions need the slow direct one beside it.
sed -e 's|if (!settled(v, err)) throw Unsure{};|if (!settled(v, err)) search_unsure_abs = true;|' \
    -e 's|if (!settled_ulps(v, ulps)) throw Unsure{};|if (!settled_ulps(v, ulps)) search_unsure_ulps = true;|' \
    -e '0,/^namespace devfile {/s//namespace devfile {\nextern thread_local bool search_unsure_abs, search_unsure_ulps;/' \
    "$src/devfile/y_to_s.cpp" >"$work/y_to_s_unchecked.cpp"
[[ $(grep -c 'search_unsure_[a-z]* = true' "$work/y_to_s_unchecked.cpp") == 2 ]] ||
  { echo "the two checks were not found in y_to_s.cpp" >&2; exit 1; }
g++ -std=c++20 -O2 -pthread -I"$src" -I"$src/devfile" -I"$src/common/model/include" \
  "$work/y_to_s_unchecked.cpp" "$here/find_rounding_cases.cpp" "$build/common/model/librf_model.a" \
  -o "$work/find"
"$work/find" "${2:-240}" "${3:-12}" "${4:-magnitudes}"
