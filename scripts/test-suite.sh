#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything with the default preset and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/setup-deps.sh"
cmake --preset default
cmake --build --preset default
ctest --preset default
