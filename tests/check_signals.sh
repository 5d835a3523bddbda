#!/bin/sh
# A logout's SIGTERM, a Ctrl+C or a lost terminal close the window program as File Exit
# does: it ends normally, and the transfer file is gone. Also with a message box open, and
# when the start-up folder went away meanwhile: the transfer file that cannot be removed is
# told on standard error, not in a box that would keep the program running.
set -eu
gui="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
# How the program ends is what counts here; leaks are the other desktop tests' to find
# (Qt now and then leaves a block of its own at exit, which would fail the exit status).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Waits up to 20 s for a condition.
wait_for() {
  i=0
  while ! eval "$1"; do
    i=$((i + 1))
    [ $i -lt 200 ] || { echo "timed out waiting for: $1"; return 1; }
    sleep 0.1
  done
}

# Starts the program in a folder of its own (with SIGINT as a terminal would deliver it: a
# shell script's background jobs ignore it), sends a signal once it runs, and checks how
# it ended.
run() {
  signal=$1
  name=$2
  shift 2
  mkdir "$work/$name"
  cd "$work/$name"
  [ -z "${picture:-}" ] || printf 'not a picture' > broken.bmp
  env --default-signal=INT "$gui" "$@" > "$work/out" 2>&1 &
  pid=$!
  wait_for "test -f Gorvel.tmp"
  sleep 1  # the first render under way, or a message box open
  [ -z "${gone:-}" ] || rm -rf "$work/$name"
  kill -s "$signal" $pid
  (sleep 20; kill -KILL $pid 2> /dev/null) &
  watchdog=$!
  status=0
  wait $pid || status=$?
  kill $watchdog 2> /dev/null || true
  [ $status -eq 0 ] || { echo "$name: exit status $status"; cat "$work/out"; exit 1; }
  [ ! -e Gorvel.tmp ] || { echo "$name: Gorvel.tmp left behind"; exit 1; }
  if [ -n "${gone:-}" ] && ! grep -q "Gorvel.tmp cannot be removed" "$work/out"; then
    echo "$name: the transfer file that cannot be removed is not told"; cat "$work/out"; exit 1
  fi
  cd "$work"
}

for signal in TERM INT HUP; do
  run $signal $signal
done
# A picture that cannot be opened: its message box is open when the signal comes.
picture=1 run TERM box broken.bmp
# The start-up folder deleted while the program runs.
gone=1 run TERM gone
echo "signals close the program cleanly"
