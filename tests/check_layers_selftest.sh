#!/bin/sh
# The layer check must catch what it is there for: a tree with two includes against the
# direction (across several layers and to the next one up), one of a private engine header
# and one Qt header outside app/ fails with all four named, and the same tree without them
# passes.
set -eu
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine" "$tree/image" "$tree/persist" "$tree/plane" "$tree/view" "$tree/app"
echo '#include "view/plovenar_view.h"' > "$tree/persist/upward.h"
echo '#include "compute/render_job.h"' > "$tree/plane/upward.h"
echo '#include "engine/engine_state.h"' > "$tree/image/private.cpp"
echo '#include <QWidget>' > "$tree/plane/qt.cpp"
printf '#include "persist/parameter_set.h"\n#include "engine/frm_core.h"\n' > "$tree/view/fine.cpp"
echo '#include <QWidget>' > "$tree/app/fine.cpp"

if out=$(sh "$check" "$tree"); then
  echo "the layer check passed a tree with violations"; exit 1
fi
for expected in persist/upward.h plane/upward.h image/private.cpp plane/qt.cpp; do
  echo "$out" | grep -q "$expected" || { echo "not reported: $expected"; echo "$out"; exit 1; }
done
echo "$out" | grep -q fine.cpp && { echo "a good include was reported"; echo "$out"; exit 1; }

rm "$tree/persist/upward.h" "$tree/plane/upward.h" "$tree/image/private.cpp" "$tree/plane/qt.cpp"
sh "$check" "$tree" || { echo "the layer check failed a clean tree"; exit 1; }
