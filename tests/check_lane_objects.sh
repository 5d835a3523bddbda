#!/bin/sh
# The instruction-set lane files of frm_core (lanes_*.o among the objects given) define
# nothing another file could link to but their own entry: code compiled for AVX-512 must
# not stand in, through a shared inline function, for the same function elsewhere in the
# library, where it would run on processors without AVX-512. An exception table's weak
# pointer to the C++ personality routine is data and allowed.
set -eu
found=0
for obj in "$@"; do
  case "$obj" in *lanes_*.o) ;; *) continue ;; esac
  found=1
  extra=$(nm --defined-only "$obj" |
    awk '$2 ~ /^[A-Zuvw]$/ && $3 !~ /^_ZN3frm[0-9]+RunLanes/ && $3 != "DW.ref.__gxx_personality_v0" { print $2, $3 }')
  if [ -n "$extra" ]; then
    echo "$obj defines symbols other files could link to:"
    echo "$extra"
    exit 1
  fi
done
if [ "$found" -eq 0 ]; then
  echo "no lane objects among the arguments"
  exit 1
fi
