#!/bin/sh
# frm_core exports exactly _continuous, _initialize, _formulae, its batch forms _formulae_batch
# and _formulae_batch_continuous, the traced orbit _formulae_orbit, and the deep pixels'
# _formulae_perturbed and its batch forms _formulae_perturbed_batch and
# _formulae_perturbed_batch_continuous.
set -eu
names=$(nm -D --defined-only "$1" | awk '$2 == "T" || $2 == "D" || $2 == "B" || $2 == "W" { print $3 }' | sort | tr '\n' ' ')
if [ "$names" != "_continuous _formulae _formulae_batch _formulae_batch_continuous _formulae_orbit _formulae_perturbed _formulae_perturbed_batch _formulae_perturbed_batch_continuous _initialize " ]; then
  echo "unexpected exports: $names"
  exit 1
fi
