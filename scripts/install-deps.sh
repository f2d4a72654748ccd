#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the external tools use.
# Does nothing when they are all present.
set -euo pipefail
# Build and tests (clang with its libFuzzer runtime for fuzz/); then the Linux
# tools behind the front-ends in tools/.
packages=(cmake g++ make libgtest-dev libgmock-dev libsqlite3-dev clang libclang-rt-dev strace
  zip unzip arj lhasa jlha-utils arc unar clamav imagemagick gifsicle)
# strace ends a program at a chosen system call: the crash tests of the
# database rebuild.
packages+=(strace)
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
