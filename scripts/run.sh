#!/usr/bin/env bash
# Installs what is missing, builds the program (and only what it needs) in Release mode
# and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPLOVENAR_BUILD_TESTS=OFF -DPLOVENAR_BUILD_BENCH=OFF
cmake --build build --target plovenar
exec build/bin/plovenar "$@"
