#!/usr/bin/env bash
# Renders the frames of a zoom sequence in several processes, here or on other machines,
# through GNU parallel. Each process renders a run of consecutive frames with
# "plovenar --zoom-sequence ... --range a-b"; a frame's bytes do not depend on the range,
# the machine or the number of threads, so the frames are the same as from one process.
set -euo pipefail

me=render-frames.sh

usage() {
  cat <<'EOF'
Usage: render-frames.sh [-j JOBS] [-S HOSTS]... -- OPTIONS...

Renders the frames of a zoom sequence with several plovenar processes at once,
through GNU parallel. OPTIONS are those of plovenar --zoom-sequence, that option
included, for example:

  render-frames.sh -j 8 -- --zoom-sequence end.plv --frames 600 \
      --size 1280x720 --output frames/frame-%05d.png

The frames (all of them, or those of --range A-B) are split into runs of
consecutive frames, about four runs per job slot, and each run is rendered by
one "plovenar OPTIONS... --range a-b". The frames are the same, byte for byte,
as from a single plovenar.

  -j JOBS    runs at the same time on each machine (default: one per processor
             thread). Each plovenar also renders with a thread per usable CPU unless
             OPTIONS give --threads; the frames are the same either way
  -S HOSTS   render on these machines: GNU parallel's --sshlogin, for example
             "-S :,alpha,bravo", where ":" is this machine, which renders only
             when it is listed; may be repeated.
             Every machine needs GNU parallel, and plovenar (the same version)
             on the PATH of a non-interactive ssh login or at $PLOVENAR, and
             must see the files under the same paths: the jobs run in this
             folder (parallel --workdir .; under your home folder that is the
             same path below the remote home). Use a shared folder (NFS) for
             the parameter file, the colours and the output, or give each
             machine the same folders and collect the frames afterwards.
  -h         this text

The program is $PLOVENAR if set, else plovenar from PATH. When a run fails the
others still render; then the failed runs are listed and the exit status is 1
(2 when plovenar rejected the options). Run the same command again with
--skip-existing to render only what is missing.

Exit status: 0 when every frame was rendered, 1 when a run failed or a program
is missing, 2 for a usage error.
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

# A decimal count within [low, high], leading zeros allowed as plovenar allows them.
in_bounds() {
  [[ $1 =~ ^[0-9]+$ ]] || return 1
  local digits=${1#"${1%%[!0]*}"}
  ((${#digits} <= 9)) || return 1
  ((10#${1} >= $2 && 10#${1} <= $3))
}

# The options of this script.
jobs=
hosts=()
while (($#)); do
  case $1 in
    -h | --help) usage; exit 0 ;;
    -j | -S)
      (($# >= 2)) || usage_error "$1 needs a value"
      if [[ $1 == -j ]]; then jobs=$2; else hosts+=("$2"); fi
      shift 2
      ;;
    -j?*) jobs=${1#-j}; shift ;;
    -S?*) hosts+=("${1#-S}"); shift ;;
    --) shift; break ;;
    --?*) break ;;  # the plovenar options began without the "--"
    *) usage_error "unknown option \"$1\"" ;;
  esac
done
if [[ -n $jobs ]] && ! in_bounds "$jobs" 1 100000; then
  usage_error "bad job count \"$jobs\": expected a number from 1"
fi
for h in "${hosts[@]}"; do
  [[ -n $h ]] || usage_error "-S needs a machine"
done

# The options of plovenar --zoom-sequence, each with the number of values it takes. The
# values must be known to find --frames and --range, since a value may begin with "-".
options=()
unset sequence frames range output
(($#)) ||
  usage_error "no plovenar options: give -- --zoom-sequence END.plv --frames N --output PATTERN"
while (($#)); do
  case $1 in
    --zoom-sequence | --frames | --output | --range | --zoom-per-frame | \
      --start-magnification | --size | --colors | --threads | --magnification) n=1 ;;
    --center) n=2 ;;
    --skip-existing) n=0 ;;
    *) usage_error "\"$1\" is not an option of plovenar --zoom-sequence" ;;
  esac
  (($# > n)) || usage_error "$1 needs $( ((n == 2)) && echo two values || echo a value)"
  for value in "${@:2:n}"; do
    # GNU parallel takes each option as an argument of its own (so that it neither
    # splits nor interprets it), one to a line and parted by ":::".
    if [[ $value == *$'\n'* || $value =~ ^::::?\+?$ ]]; then
      usage_error "cannot pass \"$value\" through GNU parallel"
    fi
  done
  # As in plovenar, the last of a repeated option counts.
  case $1 in
    --zoom-sequence) sequence=$2 ;;
    --frames) frames=$2 ;;
    --output) output=$2 ;;
    --range) range=$2 ;;
  esac
  # The given range is replaced by runs within it.
  [[ $1 == --range ]] || options+=("${@:1:n+1}")
  shift $((n + 1))
done
[[ -v sequence ]] || usage_error "the options need --zoom-sequence END.plv"
[[ -v frames ]] || usage_error "the options need --frames N"
[[ -v output ]] || usage_error "the options need --output DIR/frame-%05d.png"
in_bounds "$frames" 1 1000000 ||
  usage_error "bad frame count \"$frames\": expected a number from 1 to 1000000"
frames=$((10#$frames))
first=1 last=$frames
if [[ -v range ]]; then
  from=${range%%-*} to=${range#*-}
  if [[ $range != *-* ]] || ! in_bounds "$from" 1 "$frames" || ! in_bounds "$to" 1 "$frames" ||
    ((10#$from > 10#$to)); then
    usage_error "bad range \"$range\": expected A-B, frames A to B with 1 <= A <= B <= $frames"
  fi
  first=$((10#$from)) last=$((10#$to))
fi

# The programs. Only a machine that renders needs plovenar; this one renders unless every
# -S machine is another one.
program=${PLOVENAR:-plovenar}
here=1
if ((${#hosts[@]})); then
  here=0
  logins=()
  for h in "${hosts[@]}"; do
    IFS=$',\n' read -r -d '' -a parts <<< "$h" || true
    logins+=("${parts[@]}")
  done
  for login in "${logins[@]}"; do
    if [[ ${login##*/} == : ]]; then here=1; fi
  done
fi
if ((here)) && ! command -v -- "$program" > /dev/null; then
  if [[ -n ${PLOVENAR:-} ]]; then
    error "PLOVENAR=$PLOVENAR is not a program that can be run"
  fi
  error "plovenar is not on the PATH: install it, or set PLOVENAR to the program"
fi
if ! command -v parallel > /dev/null; then
  error "GNU parallel is not installed: apt-get install parallel"
fi
# moreutils has a program of the same name that takes other options.
version=$(parallel --version 2> /dev/null) || true
if [[ $version != "GNU parallel"* ]]; then
  error "the parallel on the PATH is not GNU parallel: apt-get install parallel"
fi

par=(parallel --will-cite)
[[ -n $jobs ]] && par+=(-j "$jobs")
if ((${#hosts[@]})); then
  for h in "${hosts[@]}"; do par+=(--sshlogin "$h"); done
  # A remote job starts in the login folder; the relative paths in the options are
  # meant from here.
  par+=(--workdir .)
fi

# Before any frame, every machine must have plovenar, and the same version, since frames
# of different versions need not match.
if ((${#hosts[@]})); then
  versions=$("${par[@]}" --nonall --tag -q "$program" --version) ||
    error "$program does not run on every machine (see above): each needs plovenar installed"
  # A login whose environment has no SHELL runs nothing through parallel, yet reports
  # success: every machine must answer.
  declare -A machines=()
  for login in "${logins[@]}"; do
    [[ $login =~ ^[0-9]+/(.*)$ ]] && login=${BASH_REMATCH[1]}
    [[ -z $login ]] || machines[$login]=1
  done
  answers=$(grep -c $'\tplovenar ' <<< "$versions") || true
  if ((answers < ${#machines[@]})); then
    error "not every machine answered \"$program --version\" (does each ssh login set SHELL?):
$versions"
  fi
  if (($(cut -f2- <<< "$versions" | sort -u | wc -l) > 1)); then
    error "the machines have different versions of plovenar:"$'\n'"$versions"
  fi
fi

# Runs of consecutive frames, about four per job slot so that a slow run does not hold up
# the end, the first runs a frame longer when they do not come out even.
# A login "N/host" runs N at a time there; the others run -j, or as many as this machine
# has cores (an estimate for the others).
slots=${jobs:-$(nproc)}
if ((${#hosts[@]})); then
  each=$slots
  slots=0
  for login in "${logins[@]}"; do
    if [[ $login =~ ^([0-9]+)/ ]] && ((10#${BASH_REMATCH[1]} > 0)); then
      slots=$((slots + 10#${BASH_REMATCH[1]}))
    else
      slots=$((slots + each))
    fi
  done
fi
count=$((last - first + 1))
runs=$((4 * slots < count ? 4 * slots : count))
ranges=()
start=$first
for ((i = 0; i < runs; i++)); do
  size=$((count / runs + (i < count % runs ? 1 : 0)))
  ranges+=("$start-$((start + size - 1))")
  start=$((start + size))
done

# Each option is an input source of one value, and so is the program: parallel quotes the
# values it puts in (for ssh, too) and does not look for replacement strings in them.
command=('{1}')
sources=(::: "$program")
i=2
for option in "${options[@]}"; do
  command+=("{$i}")
  sources+=(::: "$option")
  i=$((i + 1))
done
command+=(--range "{$i}")
sources+=(::: "${ranges[@]}")

joblog=$(mktemp)
trap 'rm -f "$joblog"' EXIT
par+=(--joblog "$joblog" --tagstring "frames {$i}:")
[[ -t 2 ]] && par+=(--bar)
status=0
"${par[@]}" -q "${command[@]}" "${sources[@]}" || status=$?

# The joblog has a line per run that ended: its sequence number (the runs' order, as the
# ranges are the only source of more than one value), machine, exit status and signal.
declare -A ended=() why=() rejected=()
while IFS=$'\t' read -r seq login _ _ _ _ exitval signal _; do
  [[ $seq =~ ^[0-9]+$ ]] || continue
  ended[$seq]=1
  where=
  [[ $login == : ]] || where=" on $login"
  if ((signal != 0)); then
    why[$seq]="killed by signal $signal$where"
  elif ((exitval != 0)); then
    why[$seq]="exit status $exitval$where"
    if ((exitval == 2)); then rejected[$seq]=1; fi
  fi
done < "$joblog"
failed=0
for ((i = 1; i <= ${#ranges[@]}; i++)); do
  [[ -n ${ended[$i]:-} ]] || why[$i]="not run"
  [[ -n ${why[$i]:-} ]] || continue
  failed=$((failed + 1))
  echo "$me: frames ${ranges[i - 1]} failed (${why[$i]})" >&2
done
if ((failed)); then
  # A usage error of plovenar fails every run the same way.
  if ((${#rejected[@]} == failed)); then
    echo "$me: plovenar rejected the options" >&2
    exit 2
  fi
  if ((failed < ${#ranges[@]})); then
    echo "$me: $failed of ${#ranges[@]} runs failed; the others are rendered" >&2
  fi
  echo "$me: run the same command again with --skip-existing to render what is missing" >&2
  exit 1
fi
((status == 0)) || error "GNU parallel stopped with exit status $status"
