#!/usr/bin/env bash
# The demonstration: a small board in a temporary folder, four uploads, and
# Veltrane run over each the way the board's upload batch runs it. Shows the
# log, SCANFILE.BAD and the board's file database before and after.
#
#   scripts/demo.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "${1:?usage: scripts/demo.sh BUILD-FOLDER}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)

demo=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-demo.XXXXXX")
mkdir -p "$demo/c" "$demo/w" "$demo/bin"
# The board's emulator would map these drives: C: the board, W: the work
# drive, V: the folder Veltrane is installed in.
export VELTRANE_DRIVES="C=$demo/c;W=$demo/w;V=$demo/bin"
unset WCNODEID

say() { printf '\n\033[1;36m== %s\033[0m\n' "$*"; }

# --- installation: the program, its front-ends and tools, its lists -----------
cmake --install "$build" --prefix "$demo/bin" >/dev/null
printf 'ADVERT.TXT\r\n' > "$demo/bin/VELTRANE.DEL"          # members to strip
printf 'Checked by Veltrane on the Demo Board\r\n' > "$demo/bin/VELTRANE.CMT"  # ZIP/ARJ comment

# --- the board ----------------------------------------------------------------
"$demo/bin/make_board" "$demo/c/WC" >/dev/null
board="$demo/c/WC"
uploads="$board/FILES/UPLOADS"
node="$board/wcwork/node2"     # node 2 has a caller online (DOOR.SYS)

staging="$demo/staging"
mkdir -p "$staging"
# NEWGAME.ZIP: a description in FILE_ID.DIZ and an advert to strip.
(cd "$staging" && mkdir game && cd game &&
  head -c 20000 /dev/urandom | base64 > GAME.DAT &&
  printf 'NewGame 2.0 - the adventure continues\r\n' > FILE_ID.DIZ &&
  printf 'Call the Other Board! 555-0199\r\n' > ADVERT.TXT &&
  zip -q -X "$uploads/NEWGAME.ZIP" GAME.DAT FILE_ID.DIZ ADVERT.TXT)
# DEMO.ARJ: repacked into the board's format, ZIP.
(cd "$staging" && mkdir demo && cd demo &&
  for i in 1 2 3; do seq 1 3000 | sed "s/^/Demo of the month, part $i, line /" > "PART$i.TXT"; done &&
  arj a -y "$uploads/DEMO.ARJ" PART1.TXT PART2.TXT PART3.TXT >/dev/null)
# FREEGAME.ZIP: carries the standard antivirus test signature, made here
# from the scanner's signature file so that no copy of it is kept anywhere.
(cd "$staging" && mkdir bad && cd bad &&
  hex=$(sed -n '1s/.*:\([0-9A-Fa-f]*\)$/\1/p' "$source_dir/tools/signatures/scan.ndb") &&
  printf "$(printf '%s' "$hex" | sed 's/../\\x&/g')" > SETUP.COM &&
  zip -q -X "$uploads/FREEGAME.ZIP" SETUP.COM)
# PICTURE.GIF: a picture, scanned and kept as it is.
convert -size 96x64 gradient:navy-orange "$uploads/PICTURE.GIF"
rm -rf "$staging"

# The board's file database, record by record, through the engine's tool.
show_records() {
  local refs ref
  refs=$("$demo/bin/fileblock_tool" keys 'C:\WC\Allfiles' 1 | awk -F'\t' '{print $NF}')
  printf '  %-12s %8s  %-10s %-6s %s\n' "File" "Size" "Date" "Flags" "Description"
  for ref in $refs; do
    "$demo/bin/fileblock_tool" dump 'C:\WC\Allfiles' "$ref" record | awk '
      function hex(s) { return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
      /^[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F] / { for (i = 2; i <= 17 && $i ~ /^[0-9A-F][0-9A-F]$/; i++) b[n++] = hex($i) }
      function text(at,   len, s, i) { len = b[at]; s = ""; for (i = 1; i <= len; i++) s = s sprintf("%c", b[at + i]); return s }
      END {
        size = b[4] + b[5] * 256 + b[6] * 65536 + b[7] * 16777216
        days = b[36] + b[37] * 256
        flags = b[137] + b[138] * 256
        printf "%s\t%d\t%d\t%s\t%s\n", text(8), size, days, (int(flags / 128) % 2 ? "FAILED" : "-"), text(74)
      }'
  done | sort | while IFS=$'\t' read -r name size days flags description; do
    printf '  %-12s %8s  %-10s %-6s %s\n' "$name" "$size" "$(date -d "1900-01-01 +$((days)) days" +%Y-%m-%d)" \
      "$flags" "$description"
  done
}

say "A demo board in $demo"
echo "  Drives: $VELTRANE_DRIVES"
echo "  Uploads waiting in C:\\WC\\FILES\\UPLOADS:"
(cd "$uploads" && ls -l | tail -n +2 | awk '{printf "    %-14s %8s bytes\n", $9, $5}')

say "The board's file database before"
show_records

# The board runs Veltrane once per upload from ScanFile.Bat, in the board's
# folder, with the uploaded file's path; DOOR.SYS of the node makes it an
# upload run. -N2 names the node, -WW the work drive, and -B keeps the
# caller's window off: node 2's caller would be on COM2, and this machine has
# no caller there.
cd "$board"
for upload in NEWGAME.ZIP DEMO.ARJ FREEGAME.ZIP PICTURE.GIF; do
  say "Upload $upload:  veltrane -N2 -WW -B C:\\WC\\FILES\\UPLOADS\\$upload"
  if [ "$upload" = FREEGAME.ZIP ]; then echo "  (a failed upload: Veltrane waits the failed delay, 6 seconds, for the caller)"; fi
  rm -f "$node/SCANFILE.BAD"
  "$demo/bin/veltrane" -N2 -WW -B "C:\\WC\\FILES\\UPLOADS\\$upload" </dev/null >/dev/null 2>&1 || true
  if [ -f "$node/SCANFILE.BAD" ]; then
    echo "  SCANFILE.BAD (the board reads it to learn the upload failed):"
    sed 's/\r$//; s/^/    /' "$node/SCANFILE.BAD"
  else
    echo "  no SCANFILE.BAD: the upload passed"
  fi
done

say "The log, V:\\VELTRANE.LOG"
sed 's/\r$//; s/^/  /' "$demo/bin/VELTRANE.LOG"

say "The uploads folder after"
(cd "$uploads" && ls -l | tail -n +2 | awk '{printf "    %-14s %8s bytes\n", $9, $5}')
echo "  NEWGAME.ZIP now holds:"
unzip -Z1 "$uploads/NEWGAME.ZIP" | sed 's/^/    /'
echo "  its comment:"
unzip -z "$uploads/NEWGAME.ZIP" | tail -n +2 | sed 's/^/    /'

say "The board's file database after"
show_records
echo
echo "  Database check: $("$demo/bin/fileblock_tool" check 'C:\WC\Allfiles' | head -1)"
echo
echo "The demo board stays in $demo for a closer look (remove it when done)."
echo "To watch the status window, run Veltrane on it at your terminal:"
echo "  cd $board && VELTRANE_DRIVES='$VELTRANE_DRIVES' $demo/bin/veltrane -N2 -WW -B 'C:\\WC\\FILES\\UPLOADS\\*.*'"
