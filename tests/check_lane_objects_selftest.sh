#!/bin/sh
# The lane check must catch what it is there for: a lane object holding an inline
# function with external linkage (as an unoptimised build leaves one) fails, naming it;
# one with only its entry and internal helpers passes.
set -eu
check="$1"
cxx="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/lanes_bad.cpp" <<'CPP'
inline int Shared(int v) { return v + 1; }
namespace frm { int RunLanesBad(int v) { return Shared(v); } }
CPP
cat > "$dir/lanes_good.cpp" <<'CPP'
namespace { int Helper(int v) { return v + 1; } }
namespace frm { int RunLanesGood(int v) { return Helper(v); } }
CPP
"$cxx" -O0 -c "$dir/lanes_bad.cpp" -o "$dir/lanes_bad.o"
"$cxx" -O0 -c "$dir/lanes_good.cpp" -o "$dir/lanes_good.o"
if out=$(sh "$check" "$dir/lanes_bad.o"); then
  echo "the lane check passed an object with a shared inline function"; exit 1
fi
echo "$out" | grep -q Shared || { echo "not named: Shared"; echo "$out"; exit 1; }
sh "$check" "$dir/lanes_good.o" || { echo "the lane check failed a clean object"; exit 1; }
