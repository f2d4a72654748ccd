#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a number of seconds.
#
#   scripts/fuzz.sh                 every target, 10 seconds each
#   scripts/fuzz.sh 3600            every target, an hour each
#   scripts/fuzz.sh 600 fileblock   one target (or several), 10 minutes
#
# Seeds come from fuzz/corpus/<name>/ (kept in the repository); inputs found
# on the way go to build-fuzz/corpus/<name>/ and are used again next time.
# A crash, hang, leak or failed property leaves its input in
# build-fuzz/findings/ and makes the script fail; replay one with
#   build-fuzz/<name>_fuzz build-fuzz/findings/<file>
# To keep a new seed, copy it into fuzz/corpus/<name>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-10}
shift || true
build=${FUZZ_BUILD:-build-fuzz}

command -v clang++ >/dev/null || scripts/install-deps.sh build test
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets >/dev/null

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" _fuzz.cpp)
    targets+=("$name")
  done
fi

mkdir -p "$build/findings" "$build/logs"
# The targets' scratch folders; one left by a crash goes with the next run.
export TMPDIR="$root/$build/tmp"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
failed=()
printf '%-14s %8s %12s  %s\n' target seconds runs result
for name in "${targets[@]}"; do
  program="$root/$build/${name}_fuzz"
  seeds="$root/fuzz/corpus/$name"
  [ -x "$program" ] || { echo "no fuzz target $name"; exit 2; }
  corpus="$root/$build/corpus/$name"
  mkdir -p "$corpus" "$seeds"
  log="$root/$build/logs/$name.log"
  extra=()
  # Inputs hold whole files: let them be as large as the biggest seed and more.
  [ "$name" = fileblock ] && extra+=(-max_len=65536)
  # The targets change their current directory: every path is absolute.
  status=0
  "$program" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$root/$build/findings/$name-" -print_final_stats=1 "${extra[@]}" \
    >"$log" 2>&1 </dev/null || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    result=ok
  else
    result="FOUND SOMETHING (exit $status), see $log"
    failed+=("$name")
  fi
  printf '%-14s %8s %12s  %s\n' "$name" "$seconds" "${runs:-?}" "$result"
done

if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo
    echo "== $name"
    grep -E 'ERROR|SUMMARY|property failed|Test unit written' "$root/$build/logs/$name.log" | head -8
  done
  exit 1
fi
