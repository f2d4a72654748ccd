#!/usr/bin/env bash
# Installs what is missing and builds Veltrane. With no arguments it runs the
# demonstration (a small board in a temporary folder, four uploads, the log,
# SCANFILE.BAD and the file database before and after); with arguments it
# runs the program with them.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
if [ $# -eq 0 ]; then
  exec scripts/demo.sh build
fi
exec build/veltrane "$@"
