#!/usr/bin/env bash
# Builds the optimized benchmark and runs the board's file database update
# next to SQLite. Arguments go to the benchmark:
#   bench/run_update_bench.sh [FOLDER [RECORDS [UPDATES [CASES]]]]
# e.g. bench/run_update_bench.sh /tmp 100000 3000
# The build folder is build-bench beside the sources (BUILD overrides it).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$source_dir/build-bench}
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target wildcat_update_bench -j2 >/dev/null
exec "$build/bench/wildcat_update_bench" "$@"
