#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the suite needs to build and test.
set -euo pipefail
packages=(build-essential cmake pkg-config libncurses-dev libfreetype-dev libpng-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev tmux
          scdoc man-db dpkg-dev libcli11-dev nlohmann-json3-dev libplplot-dev ngspice python3-scikit-rf python3-jsonschema
          bash-completion lld)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  ((EUID == 0)) || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi
