#!/usr/bin/env bash
# scripts/render-frames.sh splits a zoom sequence among plovenar processes through GNU
# parallel: the frames are byte for byte those of a single plovenar, on this machine and
# through ssh; a run that fails is named while the others render, and a second run with
# --skip-existing completes what is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
plovenar=$build/bin/plovenar
render_frames=$source/scripts/render-frames.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v parallel > /dev/null ||
  fail "GNU parallel is not installed: scripts/install-deps.sh test"

# Relative paths throughout, as a user gives them; the jobs must run in this folder.
cd "$work"
cp "$source/docs/deep-minibrot-1e-20.plv" end.plv
# The end view's own centre: a value beginning with "-" must reach plovenar as a value.
sequence=(--zoom-sequence end.plv --frames 12 --size 32x24
  --center -1.256000993589671448461334512703683559445094535058003809796421
  0.382393898190923538029748594329531860310117382214736502358296)
export PLOVENAR=$plovenar

mkdir one
"$plovenar" "${sequence[@]}" --output one/frame-%05d.png
test "$(find one -type f | wc -l)" -eq 24 || fail "the single process did not write 12 frames"
# Frames that differ, so that a frame in the wrong place shows.
! cmp -s one/frame-00001.png one/frame-00012.png || fail "the reference frames are all alike"

same_as_one() {  # FOLDER FRAME...: these frames, .png and .plv, are those of one process
  local folder=$1 n name
  shift
  for n in "$@"; do
    for name in "$(printf 'frame-%05d' "$n")".{png,plv}; do
      cmp -s "one/$name" "$folder/$name" || fail "$folder/$name is not the single process's"
    done
  done
}

# Two jobs, into a folder whose name has a space.
mkdir "two jobs"
"$render_frames" -j 2 -- "${sequence[@]}" --output "two jobs/frame-%05d.png"
diff -r one "two jobs" > /dev/null || fail "the frames of two jobs differ from one process's"

# A given range is split within itself.
mkdir range
"$render_frames" -j 3 -- --range 3-10 "${sequence[@]}" --output range/frame-%05d.png
test "$(find range -type f | wc -l)" -eq 16 || fail "--range 3-10 did not give frames 3 to 10 only"
same_as_one range 3 4 5 6 7 8 9 10

# A frame that cannot be written fails its run; the other runs still render, the failed
# one is named, and once the cause is gone a second run completes the sequence.
mkdir -p blocked/frame-00007.png
status=0
"$render_frames" -j 2 -- "${sequence[@]}" --output blocked/frame-%05d.png 2> err || status=$?
test "$status" -eq 1 || fail "a failed run gave exit status $status, not 1"
failed=$(grep -o 'frames [0-9]*-[0-9]* failed' err) || fail "no failed run named: $(cat err)"
test "$(wc -l <<< "$failed")" -eq 1 || fail "more runs named as failed than the one: $failed"
read -r _ run _ <<< "$failed"
from=${run%-*} to=${run#*-}
((from <= 7 && 7 <= to)) || fail "the run named as failed, $run, does not hold frame 7"
for ((n = 1; n <= 12; n++)); do
  if ((n < from || n > to)); then same_as_one blocked "$n"; fi
done
rmdir blocked/frame-00007.png
"$render_frames" -j 2 -- "${sequence[@]}" --output blocked/frame-%05d.png --skip-existing
diff -r one blocked > /dev/null || fail "the second run did not complete the sequence"

# --skip-existing reaches plovenar: a damaged frame and a frame without its parameter file
# are rendered again, a complete frame is kept as it is.
truncate -s 100 "two jobs/frame-00005.png"
rm "two jobs/frame-00009.plv"
touch -d @1000000000 "two jobs/frame-00002.png"
"$render_frames" -j 2 -- "${sequence[@]}" --output "two jobs/frame-%05d.png" --skip-existing
diff -r one "two jobs" > /dev/null || fail "--skip-existing did not restore the frames"
test "$(stat -c %Y "two jobs/frame-00002.png")" -eq 1000000000 ||
  fail "--skip-existing rendered a complete frame again"

# No output folder: every run fails, and the script says so.
status=0
"$render_frames" -j 2 -- "${sequence[@]}" --output missing/frame-%05d.png 2> err || status=$?
test "$status" -eq 1 || fail "a missing output folder gave exit status $status, not 1"
grep -q 'failed' err || fail "a missing output folder was not reported: $(cat err)"

# Other machines through ssh. This ssh stands for another machine as sshd would: it starts
# in the home folder, sets SHELL to the login shell and runs the words it is given as one
# command line, so a job that does not change to this folder, or whose options are not
# quoted for the remote shell, fails or differs. "bare" has no plovenar on its PATH;
# "noshell" leaves SHELL unset, where parallel's remote jobs run nothing yet succeed.
mkdir bin
ln -s "$plovenar" bin/plovenar
cat > ssh <<EOF
#!/usr/bin/env bash
while [[ \$1 == -* && \$1 != -- ]]; do shift; done
host=\$1
shift
[[ \${1-} == -- ]] && shift
cd "\$HOME"
if [[ \$host == noshell ]]; then unset SHELL; else export SHELL=$BASH; fi
[[ \$host == bare ]] || PATH="$work/bin:\$PATH"
exec bash -c "\$*"
EOF
chmod +x ssh
mkdir "by ssh"
PLOVENAR=plovenar "$render_frames" -j 1 -S "$work/ssh alpha" -S "$work/ssh bravo" -- \
  "${sequence[@]}" --output "by ssh/frame-%05d.png"
diff -r one "by ssh" > /dev/null || fail "the frames rendered through ssh differ from one process's"
mkdir bare
status=0
PLOVENAR=plovenar "$render_frames" -j 1 -S "$work/ssh alpha,$work/ssh bare" -- \
  "${sequence[@]}" --output bare/frame-%05d.png 2> err || status=$?
test "$status" -eq 1 || fail "a machine without plovenar gave exit status $status, not 1"
grep -q 'does not run on every machine' err ||
  fail "no word of the machine without plovenar: $(cat err)"
test -z "$(ls bare)" || fail "frames were rendered although a machine has no plovenar"
status=0
PLOVENAR=plovenar "$render_frames" -j 1 -S "$work/ssh alpha" -S "2/$work/ssh noshell" -- \
  "${sequence[@]}" --output bare/frame-%05d.png 2> err || status=$?
test "$status" -eq 1 || fail "a login without SHELL gave exit status $status, not 1"
grep -q 'not every machine answered' err || fail "no word of the login without SHELL: $(cat err)"

# Usage errors exit with 2 before any frame.
mkdir usage
usage_error() {
  local status=0
  "$render_frames" "$@" > /dev/null 2>&1 || status=$?
  test "$status" -eq 2 || fail "render-frames.sh $* gave exit status $status, not 2"
}
usage_error -j 0 -- "${sequence[@]}" --output usage/frame-%05d.png
usage_error -- --zoom-sequence end.plv --size 64x48 --output usage/frame-%05d.png
usage_error -- "${sequence[@]}" --range 5-13 --output usage/frame-%05d.png
usage_error -- "${sequence[@]}" --operator edge --output usage/frame-%05d.png
# plovenar's own usage error.
usage_error -- "${sequence[@]}" --threads 0 --output usage/frame-%05d.png
test -z "$(ls usage)" || fail "a usage error rendered frames"
"$render_frames" -h | grep -q '^Usage: render-frames.sh' || fail "-h does not print the usage"

# A missing program is a plain error.
status=0
PLOVENAR=$work/none "$render_frames" -- "${sequence[@]}" --output usage/frame-%05d.png 2> err ||
  status=$?
if ((status != 1)) || ! grep -q 'PLOVENAR' err; then
  fail "a missing plovenar was not reported"
fi
mkdir empty
status=0
PATH=$work/empty "$BASH" "$render_frames" -- "${sequence[@]}" \
  --output usage/frame-%05d.png 2> err ||
  status=$?
if ((status != 1)) || ! grep -q 'GNU parallel is not installed' err; then
  fail "a missing GNU parallel was not reported: $(cat err)"
fi

echo "render-frames.sh renders the frames of one process"
