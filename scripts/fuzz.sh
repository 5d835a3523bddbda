#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS seconds (default 15),
# starting from the seed corpora in tests/fuzz/seeds. What a run learns is kept in
# build-fuzz/corpus, so longer runs go on where the last one stopped. A finding stops
# the script with the input that caused it in build-fuzz/findings.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 3600 fuzz_bmp
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-15}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_bmp fuzz_png fuzz_parameter_file fuzz_color_file)

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: the fuzz targets are skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLOVENAR_FUZZ=ON >/dev/null
cmake --build build-fuzz

declare -A seeds=([fuzz_bmp]=bmp [fuzz_png]=png [fuzz_parameter_file]=parameters
                  [fuzz_color_file]=colors)
mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  cp -n tests/fuzz/seeds/"${seeds[$target]}"/* "$corpus"/
  echo "== $target for $seconds s"
  # -rss_limit_mb: far above what any input of max_len may make the readers allocate.
  build-fuzz/bin/"$target" "$corpus" -max_total_time="$seconds" -max_len=4096 \
    -rss_limit_mb=2048 -artifact_prefix=build-fuzz/findings/"$target"- -print_final_stats=1 \
    2>&1 | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb|==|SUMMARY|Done)' || true
  if compgen -G "build-fuzz/findings/$target-*" >/dev/null; then
    echo "$target found a failing input: $(ls build-fuzz/findings/"$target"-*)"
    exit 1
  fi
done
