#!/usr/bin/env bash
# A level under the autopilot, run by the WebAssembly runner under Node and by the native one: the two
# transcripts must be the same to the hash, and so must the recordings of the inputs (numbers written as
# text) and the transcripts of replaying the native recording (numbers read from text) on both.
# Skipped (77) when the web build is not there, unless SIX_ABOARD_WEB=1 asked for it (as CI does).
# Usage: node_transcript.sh NATIVE_SIM WEB_SIM_JS LEVEL TRAIN SEED
set -euo pipefail
native=$1 web=$2 level=$3 train=$4 seed=$5
missing=77 verdict=skipped
if [[ ${SIX_ABOARD_WEB:-} == 1 ]]; then missing=1 verdict=failed; fi

if ! command -v emcc >/dev/null || ! command -v node >/dev/null; then
  echo "$verdict: no web toolchain (scripts/setup web installs it)"
  exit "$missing"
fi
if [[ ! -f $web ]]; then
  echo "$verdict: $web is not built (scripts/web build)"
  exit "$missing"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--level "$level" --train "$train" --autoplay --seed "$seed")
# Both stores open the levels before it, as having played them would (the native prefs command writes the
# same file format the WebAssembly runner reads).
for dir in native node; do
  for ((n = 2; n <= level && n <= 9; ++n)); do
    "$native" prefs --data-dir "$work/$dir" set "levellocked$n" "$n" >/dev/null
  done
done
"$native" "${args[@]}" --data-dir "$work/native" --transcript "$work/native.txt" --record "$work/native.rec" \
  >"$work/native.out"
# Node's fetch cannot load the WebAssembly from a path.
node --no-experimental-fetch "$web" "${args[@]}" --data-dir "$work/node" --transcript "$work/node.txt" \
  --record "$work/node.rec" >"$work/node.out"

echo "native: $(tail -n 1 "$work/native.txt"); $(tail -n 1 "$work/native.out")"
echo "node:   $(tail -n 1 "$work/node.txt"); $(tail -n 1 "$work/node.out")"
if ! cmp -s "$work/native.txt" "$work/node.txt"; then
  echo "the transcripts differ:"
  diff "$work/native.txt" "$work/node.txt" | head -n 20
  exit 1
fi
cmp -s <(tail -n 1 "$work/native.out") <(tail -n 1 "$work/node.out")
cmp "$work/native.rec" "$work/node.rec"

# The replay starts from the stores the runs left: the level is open in both.
replay=(--level "$level" --train "$train" --script "$work/native.rec" --seed "$seed")
"$native" "${replay[@]}" --data-dir "$work/native" --transcript "$work/native-replay.txt" >/dev/null || true
node --no-experimental-fetch "$web" "${replay[@]}" --data-dir "$work/node" --transcript "$work/node-replay.txt" \
  >/dev/null || true
echo "replay: $(tail -n 1 "$work/native-replay.txt") native, $(tail -n 1 "$work/node-replay.txt") node"
cmp "$work/native-replay.txt" "$work/node-replay.txt"
