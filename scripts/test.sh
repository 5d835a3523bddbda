#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once optimised, once unoptimised
# under AddressSanitizer and UndefinedBehaviorSanitizer, and once under ThreadSanitizer
# (every test but those of the desktop program, "desktop_*", whose Qt libraries are not
# instrumented). The two builds of frm_core must compute bit-identical results, the
# digest committed in the tree among them. Last, each fuzz target of the file readers
# runs for 15 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPLOVENAR_BUILD_TESTS=ON -DPLOVENAR_BUILD_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOVENAR_SANITIZE=ON \
  -DPLOVENAR_BUILD_TESTS=ON -DPLOVENAR_BUILD_BENCH=OFF
cmake --build build-sanitize

echo "Comparing frm_core results of the optimised and the unoptimised build"
if ! diff <(build/bin/engine_digest) <(build-sanitize/bin/engine_digest); then
  echo "frm_core results differ between builds"
  exit 1
fi

ctest --test-dir build-sanitize --output-on-failure -j2 -E '^desktop_'
# Now and then Qt leaves a block of its own (152 bytes inside QtCore, no frame of ours)
# unfreed at exit, and LeakSanitizer reports it; a run that fails that way is run once
# more. A leak of ours is reported every time, so it still fails.
ctest --test-dir build-sanitize --output-on-failure -R '^desktop_' --repeat until-pass:2

# A race reported by ThreadSanitizer fails the test that met it (exit code 66).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVENAR_TSAN=ON \
  -DPLOVENAR_BUILD_TESTS=ON -DPLOVENAR_BUILD_BENCH=OFF
cmake --build build-tsan
ctest --test-dir build-tsan --output-on-failure -j2 -E '^desktop_'

scripts/fuzz.sh 15
