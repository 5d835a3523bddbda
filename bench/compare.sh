#!/usr/bin/env bash
# Times plovenar --render against XaoS and FractalNow on the same two jobs (1024 × 768,
# iteration limit 1000, formula 1 / the plain Mandelbrot set), whole processes including
# start-up and file writing, side by side with hyperfine, and prints a table of the times
# and of how much faster plovenar is than the fastest of the others; then one deep job
# against FractalNow's multiple precision.
# Installs the comparison programs from Debian when they are missing; never run in CI.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${CI:-}" == true ]]; then
  echo "bench/compare.sh is not for CI" >&2
  exit 0
fi
missing=()
for p in xaos fractalnow hyperfine; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
plovenar="$PWD/build/bin/plovenar"
[[ -x "$plovenar" ]] || { echo "build the program first (bash scripts/run.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One job: name, centre x, centre y, width (the height follows from 4:3).
jobs=("full -0.5 0 4" "zoom -0.743643887037151 0.131825904205330 1e-4")

# A parameter file whose window is exactly the job's: the reader derives the centre and
# magnification from it.
parameters() {
  local cx=$1 cy=$2 w=$3
  python3 - "$cx" "$cy" "$w" <<'PY'
import sys
cx, cy, w = (float(v) for v in sys.argv[1:])
h = w * 3 / 4
lines = ["1.) ", "1", "0", "1", "1000", "143", "58", "27", "2", "2", "2", "4.000000",
         repr(cx - w / 2), repr(cy - h / 2), repr(cx + w / 2), repr(cy + h / 2),
         "-1.5", "-1.5", "1.5", "1.5", repr(cx), repr(cy), "0", "0", "1.000000", "1.000000",
         "0.000000", "0.020000", "0", "0", "1e-11", "0", "4", "20", "150", "1", "0", "1", "1",
         "0", "0"]
print("\r\n".join(lines), end="\r\n")
PY
}

printf '| job | plovenar | XaoS | FractalNow | fastest other / plovenar |\n|---|---|---|---|---|\n'
for job in "${jobs[@]}"; do
  read -r name cx cy w <<< "$job"
  h=$(python3 -c "print($w * 3 / 4)")
  parameters "$cx" "$cy" "$w" > "$name.plv"
  printf "(initstate)\n(formula 'mandel)\n(view %s %s %s %s)\n(maxiter 1000)\n(usleep 100000)\n" \
    "$cx" "$cy" "$w" "$h" > "$name.xaf"
  printf 'c075\nmandelbrot\n%s %s %s %s\n2 1000\n1\n0x0\niterationcount\nsmooth\nidentity\n0.025 0\n0 0xff 0.25 0xffffff 0.5 0xffff00 0.75 0xff0000 1 0xff\n' \
    "$cx" "$cy" "$w" "$h" > "$name.config"
  hyperfine --warmup 2 --runs 10 --export-json "$name.json" \
    -n plovenar "$plovenar --render $name.plv --size 1024x768 --output $work/$name-p.bmp" \
    -n xaos "env QT_QPA_PLATFORM=offscreen xaos -render $name.xaf -size 1024x768 -basename $work/$name-x -renderframerate 10" \
    -n fractalnow "fractalnow -c $name.config -x 1024 -y 768 -o $work/$name-f.ppm" \
    > /dev/null 2>&1
  python3 - "$name" "$name.json" <<'PY'
import json, sys
name, path = sys.argv[1], sys.argv[2]
t = {r["command"]: r["mean"] for r in json.load(open(path))["results"]}
best = min(t["xaos"], t["fractalnow"])
print(f"| {name} | {t['plovenar']:.3f} s | {t['xaos']:.3f} s | {t['fractalnow']:.3f} s | "
      f"{best / t['plovenar']:.2f}x |")
PY
done
echo
echo "Threads: plovenar $(nproc) (all cores), FractalNow its default, XaoS its default."

# The deep job: width 1e-30 (640 × 480, limit 5000) about a point with structure there,
# plovenar's deep zoom against FractalNow's multiple-precision floats (XaoS has none).
# The point needs about 100 bits; FractalNow is given 160.
deep_re=-0.100778201608892538072380991779646771860287
deep_im=0.9566012382287462968699547372514145758434869
deep_w=1e-30
deep_h=7.5e-31
parameters 0 0 4 | sed '5s/^1000/5000/' > deep.plv
printf 'c075\nmandelbrot\n%s %s %s %s\n2 5000\n1\n0x0\niterationcount\nsmooth\nidentity\n0.025 0\n0 0xff 0.25 0xffffff 0.5 0xffff00 0.75 0xff0000 1 0xff\n' \
  "$deep_re" "$deep_im" "$deep_w" "$deep_h" > deep.config
# The magnification whose 640-pixel window is deep_w wide: (2 / m)(1 + 4/3) = w.
deep_m=$(python3 -c "print('%.6e' % (2 * (1 + 4 / 3) / $deep_w))")
hyperfine --runs 1 --export-json deep.json \
  -n plovenar "$plovenar --render deep.plv --size 640x480 --center $deep_re $deep_im --magnification $deep_m --output $work/deep-p.png" \
  -n fractalnow "fractalnow -l mp -L 160 -c deep.config -x 640 -y 480 -o $work/deep-f.ppm" \
  > /dev/null 2>&1
echo
printf '| deep job | plovenar | FractalNow (MPFR, 160 bits) | FractalNow / plovenar |\n|---|---|---|---|\n'
python3 - deep.json <<'PY'
import json, sys
t = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
print(f"| width 1e-30, 640 x 480, limit 5000 | {t['plovenar']:.3f} s | {t['fractalnow']:.1f} s | "
      f"{t['fractalnow'] / t['plovenar']:.0f}x |")
PY
