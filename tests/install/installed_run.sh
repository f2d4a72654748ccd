#!/usr/bin/env bash
# Installs the build into a fresh folder with `cmake --install` and runs the
# installed program the way a board's upload batch does, with only the
# system's folders on PATH: the front-ends and the scanner's signature file
# must come from the installed folder.
#
#   tests/install/installed_run.sh BUILD-FOLDER SOURCE-FOLDER
set -euo pipefail
build=$1
source_dir=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/opt/veltrane"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in veltrane VELTRANE.HLP fileblock_tool make_board SCAN.EXE SCAN.NDB PKUNZIP.EXE PKZIP.EXE ARJ.EXE LHA.EXE; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done

mkdir -p "$scratch/c" "$scratch/w"
export VELTRANE_DRIVES="C=$scratch/c;W=$scratch/w;V=$prefix"
export PATH=/usr/local/bin:/usr/bin:/bin
unset WCNODEID VELTRANE_SIGNATURES
# Node 2's caller is on COM2: a device that does not exist here, so that no
# serial port of the machine is touched.
export VELTRANE_COM2="$scratch/no-modem"
"$prefix/make_board" "$scratch/c/WC" >/dev/null
board="$scratch/c/WC"
uploads="$board/FILES/UPLOADS"
node="$board/wcwork/node2"

staging="$scratch/staging"
mkdir -p "$staging/clean" "$staging/bad"
printf 'A clean game\r\n' > "$staging/clean/GAME.TXT"
(cd "$staging/clean" && zip -q -X "$uploads/CLEAN.ZIP" GAME.TXT)
hex=$(sed -n '1s/.*:\([0-9A-Fa-f]*\)$/\1/p' "$source_dir/tools/signatures/scan.ndb")
printf "$(printf '%s' "$hex" | sed 's/../\\x&/g')" > "$staging/bad/SETUP.COM"
(cd "$staging/bad" && zip -q -X "$uploads/FREEGAME.ZIP" SETUP.COM)

cd "$board"
run() {
  rm -f "$node/SCANFILE.BAD"
  "$prefix/veltrane" -N2 -WW "C:\\WC\\FILES\\UPLOADS\\$1" </dev/null >/dev/null 2>&1 || fail "veltrane ended with $? on $1"
}
run CLEAN.ZIP
[ ! -e "$node/SCANFILE.BAD" ] || fail "the clean upload failed: $(cat "$node/SCANFILE.BAD")"
unzip -Z1 "$uploads/CLEAN.ZIP" | grep -qx GAME.TXT || fail "CLEAN.ZIP lost its member"
run FREEGAME.ZIP
grep -q "FREEGAME.ZIP did not pass scan!" "$node/SCANFILE.BAD" || fail "the infected upload passed"
grep -q "CLEAN.ZIP" "$prefix/VELTRANE.LOG" || fail "no log beside the installed program"
"$prefix/fileblock_tool" check 'C:\WC\Allfiles' >/dev/null || fail "the board's file database is not sound"
echo "installed run: PASS"
