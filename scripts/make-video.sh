#!/usr/bin/env bash
# Puts the frames of a zoom sequence (plovenar --zoom-sequence, scripts/render-frames.sh)
# together into a video with ffmpeg, which is not one of plovenar's dependencies: this
# script is the only part that needs it.
set -euo pipefail

me=make-video.sh

usage() {
  cat <<'EOF'
Usage: make-video.sh PATTERN OUT.mp4 [FPS]

Encodes the frames named by PATTERN, the --output of plovenar --zoom-sequence
(DIR/frame-%05d.png), into OUT.mp4 with ffmpeg: H.264 in the yuv420p pixel
format that players expect, FPS frames a second (default 30). The frames are
those from number 1 on; every frame up to the last one there must be present.
H.264 in yuv420p needs an even width and height: plovenar's sizes are multiples
of 4, and other pictures get a black row or column added. The video appears
under its name only when it is complete; an older one is replaced.

Exit status: 0 when the video was written, 1 on an error (ffmpeg missing, a
frame missing, ffmpeg failed), 2 for a usage error.
EOF
}

usage_error() {
  echo "$me: $1" >&2
  echo "Try '$me -h'." >&2
  exit 2
}

error() {
  echo "$me: $1" >&2
  exit 1
}

# Only shell builtins up to the check for ffmpeg: on a PATH without it, ffmpeg is what
# this reports missing, not some other tool.
if [[ ${1-} == -h || ${1-} == --help ]]; then
  usage
  exit 0
fi
(($# == 2 || $# == 3)) || usage_error "expected PATTERN OUT.mp4 [FPS]"
pattern=$1 out=$2 fps=${3:-30}

# The pattern as plovenar reads it: one %d or %0Nd, and %% for a percent sign.
if ! [[ $pattern =~ ^((%%|[^%])*)%(0[0-9]{0,2})?d((%%|[^%])*)$ ]]; then
  usage_error "bad pattern \"$pattern\": the frames' names need one %d or %05d, as in\
 DIR/frame-%05d.png"
fi
prefix=${BASH_REMATCH[1]//%%/%} width=${BASH_REMATCH[3]} suffix=${BASH_REMATCH[4]//%%/%}
[[ $prefix == /* ]] || prefix=$PWD/$prefix
extension=${suffix##*.}
extension=${extension,,}
if [[ $suffix != *.* || ! $extension =~ ^(png|bmp)$ ]]; then
  usage_error "bad pattern \"$pattern\": plovenar's frames are .png or .bmp pictures"
fi
if ! [[ $fps =~ ^[0-9]+(\.[0-9]+)?$ || $fps =~ ^[0-9]+/[0-9]*[1-9][0-9]*$ ]] ||
  [[ $fps =~ ^[0.]+(/|$) ]]; then
  usage_error "bad frame rate \"$fps\": expected frames a second, as 30, 29.97 or 30000/1001"
fi
[[ -n $out && $out != */ && ! -d $out ]] ||
  usage_error "bad output \"$out\": expected a file, OUT.mp4"
[[ ${out##*/} == ?*.* ]] ||
  usage_error "bad output \"$out\": its extension (.mp4) names the container"

if ! command -v ffmpeg > /dev/null; then
  error "ffmpeg is not installed: apt-get install ffmpeg"
fi

frame_name() {  # NUMBER: the frame's file, named as plovenar names it, into $frame
  printf -v frame '%s%'"${width:-}"'d%s' "$prefix" "$1" "$suffix"
}

# The last frame there, then that none before it is missing: ffmpeg would end the video
# quietly at a gap.
last=0
shopt -s nullglob
for name in "$prefix"*"$suffix"; do
  number=${name:${#prefix}:${#name}-${#prefix}-${#suffix}}
  [[ $number =~ ^[0-9]{1,9}$ ]] || continue
  frame_name "$((10#$number))"
  if [[ $name == "$frame" ]] && ((10#$number > last)); then
    last=$((10#$number))
  fi
done
shopt -u nullglob
((last > 0)) || error "no frames named \"$pattern\" from number 1 on"
for ((n = 1; n <= last; n++)); do
  frame_name "$n"
  [[ -f $frame ]] ||
    error "frame $n ($frame) is missing, and frames up to $last are there: render it
(plovenar --skip-existing renders only what is missing)"
done

partial=''
trap 'if [[ -n $partial ]]; then rm -f "$partial"; fi' EXIT
input=$pattern

# Written beside the output under a name of its own, and renamed when complete.
folder=$(dirname -- "$out")
name=$(basename -- "$out")
partial=$(mktemp -p "$folder" --suffix ".${name##*.}" ".${name%.*}.XXXXXX") ||
  error "cannot write in $folder"
# mktemp makes it private; the video gets the permissions of any new file.
chmod "$(printf '%o' $((0666 & ~0$(umask))))" "$partial"
options=()
case ${name##*.} in
  mp4 | m4v | mov) options+=(-movflags +faststart) ;;  # playable while it downloads
esac
echo "$me: encoding frames 1 to $last into $out at $fps frames a second" >&2
if ! ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f image2 -pattern_type sequence -start_number 1 -framerate "$fps" -i "$input" \
  -frames:v "$last" -vf 'pad=ceil(iw/2)*2:ceil(ih/2)*2' \
  -c:v libx264 -pix_fmt yuv420p "${options[@]}" "$partial"; then
  error "ffmpeg could not make the video (see above); $out is as it was"
fi
mv -f -- "$partial" "$out"
partial=
