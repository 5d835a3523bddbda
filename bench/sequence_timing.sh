#!/usr/bin/env bash
# Times a 300-frame 640 x 480 zoom sequence to width 1e-20 (bench/zoom-end.plv) rendered
# by one process with two threads, and by two single-threaded processes through
# scripts/render-frames.sh, and checks that both give the same frames.
# Usage: bench/sequence_timing.sh BUILD_DIR [FRAMES]
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
frames=${2:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/one" "$work/two"
options=(--zoom-sequence "$source/bench/zoom-end.plv" --frames "$frames" --size 640x480)

start=$(date +%s%N)
"$build/bin/plovenar" "${options[@]}" --threads 2 --output "$work/one/frame-%05d.png"
one=$((($(date +%s%N) - start) / 1000000))

start=$(date +%s%N)
PLOVENAR=$build/bin/plovenar "$source/scripts/render-frames.sh" -j 2 -- "${options[@]}" \
  --threads 1 --output "$work/two/frame-%05d.png"
two=$((($(date +%s%N) - start) / 1000000))

diff -r "$work/one" "$work/two" > /dev/null && same=yes || same=NO
seconds() { echo "$(($1 / 1000)).$(($1 % 1000 / 100)) s"; }
echo "$frames frames of 640x480 to 1e-20: one process with 2 threads $(seconds "$one")," \
  "2 processes of 1 thread $(seconds "$two"); the same frames: $same"
[[ $same == yes ]]
