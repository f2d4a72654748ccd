#!/usr/bin/env bash
# Installs what is missing, builds Veltrane and runs it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/veltrane "$@"
