#!/usr/bin/env bash
# scripts/make-video.sh without a real ffmpeg, which is no dependency of the tests: with
# none installed it says so, and a stand-in that reads the frames as ffmpeg's image2 input
# does (%d and %0Nd, from -start_number, -frames:v of them) shows that
# it is given the frames in order, that a gap stops it before it starts, and that a
# failed encoding leaves no video behind.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
plovenar=$build/bin/plovenar
make_video=$source/scripts/make-video.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cd "$work"
cp "$source/docs/deep-minibrot-1e-20.plv" end.plv
mkdir zero "no zeros"
"$plovenar" --zoom-sequence end.plv --frames 12 --size 16x12 --output zero/frame-%05d.png
"$plovenar" --zoom-sequence end.plv --frames 12 --size 16x12 --output "no zeros/frame %d.png"

# The stand-in: the output is the frames it read, one after another. FFMPEG_FAIL makes it
# fail after writing part of the output.
mkdir bin empty
cat > bin/ffmpeg <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
start=0 count=1000000000
while (($# > 1)); do
  case $1 in
    -start_number) start=$2; shift ;;
    -i) input=$2; shift ;;
    -frames:v) count=$2; shift ;;
  esac
  shift
done
out=$1
echo run >> "$(dirname "$out")/ffmpeg-runs"
: > "$out"
[[ $input =~ ^(.*)%0?([0-9]*)d(.*)$ ]]
for ((n = start; n < start + count; n++)); do
  printf -v name '%s%0*d%s' "${BASH_REMATCH[1]//%%/%}" "${BASH_REMATCH[2]:-0}" "$n" \
    "${BASH_REMATCH[3]//%%/%}"
  [[ -f $name ]] || break
  cat "$name" >> "$out"
  if [[ -n ${FFMPEG_FAIL:-} ]]; then exit 1; fi
done
EOF
chmod +x bin/ffmpeg

# None installed: the message says what to install, and there is no video.
status=0
PATH=$work/empty "$BASH" "$make_video" zero/frame-%05d.png out.mp4 2> err || status=$?
test "$status" -eq 1 || fail "without ffmpeg the exit status was $status, not 1"
grep -q 'ffmpeg is not installed: apt-get install ffmpeg' err ||
  fail "no word of ffmpeg: $(cat err)"
test ! -e out.mp4 || fail "a video was written without ffmpeg"

frames_in_order() {  # FOLDER NAME: the twelve frames, one after another, into expected
  local n name
  : > expected
  for ((n = 1; n <= 12; n++)); do
    # shellcheck disable=SC2059 # the frames' pattern is a printf format, as for plovenar
    printf -v name "$1/$2" "$n"
    cat "$name" >> expected
  done
}

# The frames reach ffmpeg in order, however they are padded, from another folder too.
PATH=$work/bin:$PATH "$make_video" zero/frame-%05d.png out.mp4 24 2> /dev/null
frames_in_order zero frame-%05d.png
cmp -s out.mp4 expected || fail "ffmpeg was not given frames 1 to 12"
mkdir elsewhere
(cd elsewhere &&
  PATH=$work/bin:$PATH "$make_video" "../no zeros/frame %d.png" ../plain.mp4 2> /dev/null)
frames_in_order "no zeros" 'frame %d.png'
cmp -s plain.mp4 expected || fail "ffmpeg was not given the frames numbered without zeros"
test ! -e elsewhere/plain.mp4 || fail "the video went to the wrong folder"

# A failed encoding leaves the older video as it was and no part of the new one.
cp out.mp4 before.mp4
rm -f ffmpeg-runs
status=0
FFMPEG_FAIL=1 PATH=$work/bin:$PATH "$make_video" "no zeros/frame %d.png" out.mp4 2> /dev/null ||
  status=$?
test "$status" -eq 1 || fail "a failed ffmpeg gave exit status $status, not 1"
test -e ffmpeg-runs || fail "the failing ffmpeg did not run"
cmp -s before.mp4 out.mp4 || fail "a failed encoding changed the older video"
test -z "$(find . -maxdepth 1 -name '.out*')" || fail "a failed encoding left a part of the video"

# A missing frame stops it before ffmpeg, and says which.
rm zero/frame-00007.png ffmpeg-runs
status=0
PATH=$work/bin:$PATH "$make_video" zero/frame-%05d.png gap.mp4 2> err || status=$?
test "$status" -eq 1 || fail "a missing frame gave exit status $status, not 1"
grep -q 'frame 7 ' err || fail "the missing frame was not named: $(cat err)"
test ! -e ffmpeg-runs || fail "ffmpeg ran although a frame is missing"
test ! -e gap.mp4 || fail "a video was written although a frame is missing"

# Usage errors exit with 2.
usage_error() {
  local status=0
  PATH=$work/bin:$PATH "$make_video" "$@" > /dev/null 2>&1 || status=$?
  test "$status" -eq 2 || fail "make-video.sh $* gave exit status $status, not 2"
}
usage_error zero/frame-%05d.png
usage_error zero/frame.png u.mp4
usage_error "zero/frame-%5d.png" u.mp4
usage_error zero/frame-%05d.png u.mp4 0
usage_error zero/frame-%05d.png zero
test ! -e ffmpeg-runs || fail "ffmpeg ran on a usage error"
"$make_video" -h | grep -q '^Usage: make-video.sh' || fail "-h does not print the usage"

echo "make-video.sh gives ffmpeg the frames in order, or says what is missing"
