#!/usr/bin/env bash
# Holds the layers: every `#include "dir/..."` in a subsystem folder must name
# the folder itself or a folder whose library it links in CMakeLists.txt
# (veltrane_library(vt_x dir) and target_link_libraries(vt_x PUBLIC ...)).
# Usage: scripts/check_includes.sh [source root]
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

declare -A folder_of  # library -> folder
declare -A links      # folder -> folders it may include
while read -r lib dir; do
  folder_of[$lib]=$dir
  links[$dir]=""
done < <(sed -n 's/^veltrane_library(\([a-z_]*\) \([a-z_]*\))$/\1 \2/p' CMakeLists.txt)

while read -r lib deps; do
  dir=${folder_of[$lib]:-}
  [ -n "$dir" ] || continue
  for dep in $deps; do
    [ -n "${folder_of[$dep]:-}" ] && links[$dir]+=" ${folder_of[$dep]}"
  done
done < <(sed -n 's/^target_link_libraries(\(vt_[a-z_]*\) PUBLIC \(.*\))$/\1 \2/p' CMakeLists.txt)

faults=0
for dir in "${!links[@]}"; do
  allowed=" $dir ${links[$dir]} "
  # The folder's own files only: tools and fixtures below it are programs
  # of their own with their own links.
  while IFS=: read -r file line text; do
    used=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)\/.*/\1/p' <<<"$text")
    [ -n "$used" ] || continue
    if [[ "$allowed" != *" $used "* ]]; then
      echo "$file:$line: $dir/ includes $used/, a library it does not link:$text" >&2
      faults=$((faults + 1))
    fi
  done < <(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]*/' "$dir"/*.cpp "$dir"/*.h 2>/dev/null || true)
done

if [ "$faults" -ne 0 ]; then
  echo "$faults include(s) reach outside the layers the libraries link" >&2
  exit 1
fi
echo "every include stays within the libraries its folder links"
