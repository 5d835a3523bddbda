#!/bin/sh
# The logic layers never include a Qt header; only app/ may.
set -eu
cd "$1"
hits=$(grep -rnE '#include *<Q' engine image render persist base batch 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Qt headers outside app/:"
  echo "$hits"
  exit 1
fi
