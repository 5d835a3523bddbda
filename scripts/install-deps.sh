#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing, for running the program ("run", the
# default) or for building and running the tests and benchmarks as well ("test").
set -euo pipefail

packages=(g++ cmake ninja-build qt6-base-dev qt6-qpa-plugins libx11-dev libpng-dev libmpfr-dev)
# GNU parallel, for scripts/render-frames.sh, which splits a zoom sequence among processes
packages+=(parallel)
if [[ "${1:-run}" == test ]]; then
  packages+=(binutils libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils)
  # clang with its libFuzzer runtime, for the fuzz targets of the file readers
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
