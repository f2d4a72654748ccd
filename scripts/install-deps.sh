#!/usr/bin/env bash
# Installs the Debian packages Veltrane needs, by list, and does nothing when
# they are all present:
#
#   scripts/install-deps.sh run           the Linux tools behind the front-ends
#   scripts/install-deps.sh build         the compiler and CMake
#   scripts/install-deps.sh test          the tests, benchmarks and fuzzing
#   scripts/install-deps.sh               all three
#
# ./run.sh installs run and build; ./test.sh installs all three.
set -euo pipefail
# Running: the Linux tools the front-ends in frontends/ call, and the scanner.
run=(zip unzip arj lhasa jlha-utils arc unar clamav imagemagick gifsicle)
# Building the program, its front-ends and the sysop's tools; nasm
# assembles the DOS starter VELTRANE.COM.
build=(cmake g++ make nasm)
# Testing: GoogleTest; SQLite for the update benchmark; clang with its
# libFuzzer runtime for fuzz/ and the Clang builds; strace ends a program at
# a chosen system call (the crash tests of the database rebuild); tmux is the
# real terminal the console screens and the console test are driven in;
# dosbox runs a board's batches for the tests of the DOS starter and the
# service, python3 plays the caller on its serial line there; xfsprogs and
# btrfs-progs make the file systems the folder-read tests mount where the
# machine allows it.
test=(libgtest-dev libgmock-dev libsqlite3-dev clang libclang-rt-dev strace tmux dosbox python3 xfsprogs btrfs-progs)

lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=(run build test)
packages=()
for list in "${lists[@]}"; do
  case "$list" in
    run) packages+=("${run[@]}") ;;
    build) packages+=("${build[@]}") ;;
    test) packages+=("${test[@]}") ;;
    *) echo "usage: scripts/install-deps.sh [run] [build] [test]" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
