#!/bin/sh
# The layer check must catch what it is there for: a tree with one include against the
# direction, one of a private engine header and one Qt header outside app/ fails with
# all three named, and the same tree without them passes.
set -eu
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine" "$tree/image" "$tree/persist" "$tree/render" "$tree/app"
echo '#include "render/plovenar_view.h"' > "$tree/persist/upward.h"
echo '#include "engine/engine_state.h"' > "$tree/image/private.cpp"
echo '#include <QWidget>' > "$tree/render/qt.cpp"
printf '#include "persist/parameter_set.h"\n#include "engine/frm_core.h"\n' > "$tree/render/fine.cpp"
echo '#include <QWidget>' > "$tree/app/fine.cpp"

if out=$(sh "$check" "$tree"); then
  echo "the layer check passed a tree with violations"; exit 1
fi
for expected in persist/upward.h image/private.cpp render/qt.cpp; do
  echo "$out" | grep -q "$expected" || { echo "not reported: $expected"; echo "$out"; exit 1; }
done
echo "$out" | grep -q fine.cpp && { echo "a good include was reported"; echo "$out"; exit 1; }

rm "$tree/persist/upward.h" "$tree/image/private.cpp" "$tree/render/qt.cpp"
sh "$check" "$tree" || { echo "the layer check failed a clean tree"; exit 1; }
