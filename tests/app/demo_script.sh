#!/usr/bin/env bash
# scripts/demo, as README's first command runs it: the emulator's device is found, the program starts
# against it, and it ends as the desktop ends it (SIGTERM) with the demo's status 0.
#   demo_script.sh <build dir> <source dir>
set -u
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state QT_QPA_PLATFORM=offscreen

QUAVELLE_BUILD_DIR=$build "$src/scripts/demo" >"$tmp/out" 2>&1 &
demo=$!
program=""
for _ in $(seq 1 200); do
  program=$(pgrep -P "$demo" -x quavelle || true)
  [ -n "$program" ] && break
  kill -0 "$demo" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$program" ]; then
  echo "the program did not start:"
  cat "$tmp/out"
  kill "$demo" 2>/dev/null
  exit 1
fi
sleep 1  # the program is up, on its first-run question
kill -TERM "$program"
wait "$demo"
status=$?
grep -q "^demo: synthesizer emulator on /" "$tmp/out" || { cat "$tmp/out"; exit 1; }
[ "$status" = 0 ] || { echo "demo ended with $status"; cat "$tmp/out"; exit 1; }
