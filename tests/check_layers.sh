#!/bin/sh
# The layers include one way only, from the shell down to the engine:
#   base < engine < image < persist < plane < compute < view < session < batch < app
# A file may include its own layer and the layers below it. Outside engine/ only the
# engine's public interface may be included: the library's entries (engine/frm_core.h)
# and the table of what goes deep (engine/deep_formulas.h, data both sides compile in).
# Only app/ may include a Qt header. Prints every offending line and fails if there is one.
set -eu
cd "$1"

rank() {
  case "$1" in
    base) echo 0 ;; engine) echo 1 ;; image) echo 2 ;; persist) echo 3 ;;
    plane) echo 4 ;; compute) echo 5 ;; view) echo 6 ;;
    session) echo 7 ;; batch) echo 8 ;; app) echo 9 ;;
    *) echo "" ;;
  esac
}

status=0
includes=$(mktemp)
trap 'rm -f "$includes"' EXIT
for layer in base engine image persist plane compute view session batch app; do
  [ -d "$layer" ] || continue
  own=$(rank "$layer")
  # Every project include: file, line and the included path.
  grep -rnoE '#include *"[^"]+"' "$layer" --include='*.h' --include='*.cpp' 2>/dev/null |
    sed -E 's/#include *"([^"]+)"/\1/' > "$includes" || true
  while IFS=: read -r file line target; do
    dir=${target%%/*}
    their=$(rank "$dir")
    [ -n "$their" ] || continue  # not one of ours
    if [ "$their" -gt "$own" ]; then
      echo "$file:$line: includes $target, a layer above $layer"
      status=1
    elif [ "$dir" = engine ] && [ "$layer" != engine ] && [ "$target" != engine/frm_core.h ] &&
         [ "$target" != engine/deep_formulas.h ]; then
      echo "$file:$line: includes $target, private to the engine"
      status=1
    fi
  done < "$includes"
  if [ "$layer" != app ]; then
    qt=$(grep -rnE '#include *<Q' "$layer" 2>/dev/null || true)
    if [ -n "$qt" ]; then
      echo "$qt" | sed 's/$/  (Qt outside app\/)/'
      status=1
    fi
  fi
done
exit $status
