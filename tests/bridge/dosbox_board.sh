#!/usr/bin/env bash
# The board's side in a real DOS emulator. The build is installed with
# `cmake --install` into a fresh folder; a board made by the fixture maker
# lies on drive C: of a headless DOSBox, the installed folder on V:; batches
# standing in for the board's upload batch call V:\VELTRANE.COM while the
# host service veltrane-serve runs:
#   - a clean ZIP is processed and recorded in the file database, and the
#     batch goes on after the starter;
#   - an infected ZIP leaves its line in SCANFILE.BAD, which the batch TYPEs;
#   - two DOSBox nodes uploading at once are both served;
#   - the caller's copy of the status window and the closing text reach a
#     caller on the node's COM2 (a nullmodem to a listener of the test)
#     through the starter (VELTRANE_COM2=relay);
#   - shell characters in the command tail run nothing and fail the upload;
#   - when the service falls silent after taking a request, the starter
#     fails the upload after the run's time limit and its margin; with the
#     service stopped at once, and with the service killed (its marker left
#     behind) after its short wait for the acknowledgement.
#
#   tests/bridge/dosbox_board.sh BUILD-FOLDER SOURCE-FOLDER
# Exit code 77 (skipped) when dosbox or nasm is not installed.
set -euo pipefail
build=$1
source_dir=$2
for tool in dosbox nasm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh test installs it)"
    exit 77
  fi
done
fail() { echo "FAIL: $*" >&2; [ -f "${scratch:-}/serve.log" ] && sed 's/^/  serve.log: /' "$scratch/serve.log" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-dosbox.XXXXXX")
service=""
stop_service() {
  if [ -n "$service" ]; then
    kill "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
    service=""
  fi
}
trap 'stop_service; rm -rf "$scratch"' EXIT

prefix="$scratch/opt/veltrane"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in veltrane veltrane-serve VELTRANE.COM veltrane-serve.service; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
grep -q "^ExecStart=$prefix/veltrane-serve$" "$prefix/veltrane-serve.service" || fail "the unit does not start the installed service"

mkdir -p "$scratch/c" "$scratch/w" "$scratch/home"
export VELTRANE_DRIVES="C=$scratch/c;W=$scratch/w;V=$prefix"
export PATH=/usr/local/bin:/usr/bin:/bin
export HOME="$scratch/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset WCNODEID VELTRANE_SIGNATURES VELTRANE_SERVE_FOLDERS
# Node 2's caller is on COM2: a device that does not exist here, so that no
# serial port of the machine is touched (but where the relay is tried).
export VELTRANE_COM2="$scratch/no-modem"
"$prefix/make_board" "$scratch/c/WC" >/dev/null
board="$scratch/c/WC"
uploads="$board/FILES/UPLOADS"
node2="$board/wcwork/node2"
node3="$board/wcwork/node3"

staging="$scratch/staging"
zip_of() {  # archive, then member name and text pairs
  local archive=$1
  shift
  rm -rf "$staging" && mkdir -p "$staging"
  local names=()
  while [ $# -gt 0 ]; do
    printf '%s' "$2" > "$staging/$1"
    names+=("$1")
    shift 2
  done
  (cd "$staging" && zip -q -X "$archive" "${names[@]}")
}
zip_of "$uploads/NEWGAME.ZIP" GAME.DAT "The game itself" FILE_ID.DIZ $'Served through the DOS starter\r\n'
hex=$(sed -n '1s/.*:\([0-9A-Fa-f]*\)$/\1/p' "$source_dir/tools/signatures/scan.ndb")
zip_of "$uploads/FREEGAME.ZIP" SETUP.COM "$(printf "$(printf '%s' "$hex" | sed 's/../\\x&/g')")"
for n in 2 3 4 5 6 7 8; do zip_of "$uploads/GAME$n.ZIP" "GAME$n.TXT" "Game $n"; done

start_service() {  # optional: the run's time limit in seconds
  rm -f "$board/VELTRANE.SVC"
  VELTRANE_SERVE_TIME_LIMIT=${1:-300} "$prefix/veltrane-serve" 2>>"$scratch/serve.log" &
  service=$!
  for _ in $(seq 1 500); do [ -e "$board/VELTRANE.SVC" ] && return; sleep 0.02; done
  fail "the service put no marker in the board folder"
}

# A batch of the board (lines ended by CR LF) run by a headless DOSBox with
# the board on C: and the installed folder on V:.
dos_batch() {  # name, then its lines
  local name=$1
  shift
  printf '%s\r\n' "$@" > "$scratch/c/$name"
  timeout 300 dosbox -noconsole ${dosbox_conf:+-conf "$dosbox_conf"} -c "mount c $scratch/c" -c "mount v $prefix" \
    -c "c:" -c "call $name" -c "exit" >/dev/null 2>&1 || fail "DOSBox did not end by itself running $name"
}

# The batch stands in for the board's upload event: the board's folder,
# the node's WCNODEID, the starter as the board would call the program.
upload_batch() {  # name, node, the starter's command tail
  dos_batch "$1" "set WCNODEID=$2" 'cd \WC' "V:\\VELTRANE.COM $3" "echo went on> C:\\WENT$2.TXT" \
    "type WCWORK\\NODE$2\\SCANFILE.BAD> C:\\SEEN$2.TXT"
}

clear_node() {
  rm -f "$scratch/c/WENT$1.TXT" "$scratch/c/SEEN$1.TXT" "$board/wcwork/node$1/SCANFILE.BAD"
}

# The ASCII column of every record of the file database, in one line each.
database_text() {
  "$prefix/fileblock_tool" keys 'C:\WC\Allfiles' 1 | awk -F'\t' '{print $NF}' | while read -r ref; do
    "$prefix/fileblock_tool" dump 'C:\WC\Allfiles' "$ref" record |
      awk '/^[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]  / { printf "%s", substr($0, length($0) - 15) } END { print "" }'
  done
}

start_service

# A clean upload: processed, recorded, and the batch goes on.
clear_node 2
upload_batch CLEAN.BAT 2 '-WW C:\WC\FILES\UPLOADS\NEWGAME.ZIP'
[ -e "$scratch/c/WENT2.TXT" ] || fail "the batch did not go on after the clean upload"
[ ! -e "$node2/SCANFILE.BAD" ] || fail "the clean upload failed: $(cat "$node2/SCANFILE.BAD")"
grep -q "NEWGAME.ZIP OK!" "$prefix/VELTRANE.LOG" || fail "the clean upload was not processed"
database_text | grep "NEWGAME.ZIP" | grep -q "Served through the DOS starter" ||
  fail "the upload's record does not hold its new description"
unzip -Z1 "$uploads/NEWGAME.ZIP" | grep -qx GAME.DAT || fail "NEWGAME.ZIP lost its member"
ls "$board" | grep -qi '^VT2\.' && fail "the run's files were left behind: $(ls "$board")"

# An infected upload: its line in SCANFILE.BAD, which the batch reads.
clear_node 2
upload_batch INFECTED.BAT 2 '-WW C:\WC\FILES\UPLOADS\FREEGAME.ZIP'
[ -e "$scratch/c/WENT2.TXT" ] || fail "the batch did not go on after the infected upload"
[ "$(tr -d '\r' < "$scratch/c/SEEN2.TXT")" = "FREEGAME.ZIP did not pass scan!" ] ||
  fail "the batch read '$(cat "$scratch/c/SEEN2.TXT")' from SCANFILE.BAD"

# Two nodes uploading at once, each in its own DOSBox.
clear_node 2
clear_node 3
upload_batch NODE2.BAT 2 '-WW C:\WC\FILES\UPLOADS\GAME2.ZIP' &
first=$!
upload_batch NODE3.BAT 3 '-WW C:\WC\FILES\UPLOADS\GAME3.ZIP'
wait "$first" || fail "the DOSBox of node 2 failed"
for n in 2 3; do
  [ -e "$scratch/c/WENT$n.TXT" ] || fail "the batch of node $n did not go on"
  [ ! -e "$board/wcwork/node$n/SCANFILE.BAD" ] || fail "node $n's upload failed: $(cat "$board/wcwork/node$n/SCANFILE.BAD")"
  grep -q "GAME$n.ZIP OK!" "$prefix/VELTRANE.LOG" || fail "node $n's upload was not processed"
  grep -q "C:\\\\WC\\\\VT$n.REQ: veltrane -WW C:\\\\WC\\\\FILES\\\\UPLOADS\\\\GAME$n.ZIP in C:\\\\WC for node $n" \
    "$scratch/serve.log" || fail "the service did not run node $n's request"
done

# Shell characters in the command tail: nothing runs, the upload fails.
clear_node 2
upload_batch SHELL.BAT 2 '-WW C:\WC\FILES\UPLOADS\GAME4.ZIP;touch${IFS}/tmp/x'
grep -q "VT2.REQ refused: shell characters" "$scratch/serve.log" || fail "the request with shell characters was not refused"
grep -q "GAME4.ZIP" "$prefix/VELTRANE.LOG" && fail "the request with shell characters ran the program"
[ "$(tr -d '\r' < "$scratch/c/SEEN2.TXT")" = 'GAME4.ZIP;TOUCH${IFS}/TMP/X did not pass scan!' ] ||
  fail "the refused upload is not failed: '$(cat "$scratch/c/SEEN2.TXT" 2>/dev/null)'"

# The service falls silent after it took the request (stopped here with
# SIGSTOP): the starter waits the time limit it was given plus its margin,
# then fails the upload although the run itself passed it.
stop_service
start_service 2
clear_node 2
(
  for _ in $(seq 1 3000); do [ -e "$board/VT2.ACK" ] && break; sleep 0.01; done
  kill -STOP "$service"
) &
silencer=$!
upload_batch LIMIT.BAT 2 '-WW C:\WC\FILES\UPLOADS\GAME7.ZIP'
wait "$silencer"
kill -CONT "$service"
[ "$(tr -d '\r' < "$scratch/c/SEEN2.TXT")" = "GAME7.ZIP did not pass scan!" ] ||
  fail "past the time limit the upload is not failed: '$(cat "$scratch/c/SEEN2.TXT" 2>/dev/null)'"
grep -q "C:\\\\WC\\\\VT2.REQ: veltrane -WW C:\\\\WC\\\\FILES\\\\UPLOADS\\\\GAME7.ZIP" "$scratch/serve.log" ||
  fail "the silenced service had not taken the request"

# The caller's copy by relay: node 2's caller is on COM2 of its DOSBox, a
# nullmodem connected to a listener of the test on 127.0.0.1; the service
# relays that port (VELTRANE_COM2=relay) through the starter.
stop_service
VELTRANE_COM2=relay start_service
python3 - "$scratch/caller" <<'END' &
import socket, sys
folder = sys.argv[1]
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(1)
with open(folder + ".port", "w") as port:
    port.write(str(listener.getsockname()[1]))
listener.settimeout(120)
line, _ = listener.accept()
line.settimeout(120)
received = b""
while True:
    chunk = line.recv(4096)
    if not chunk:
        break
    received += chunk
with open(folder + ".bytes", "wb") as out:
    out.write(received)
END
caller=$!
for _ in $(seq 1 500); do [ -s "$scratch/caller.port" ] && break; sleep 0.02; done
[ -s "$scratch/caller.port" ] || fail "the test's caller does not listen"
printf '[serial]\nserial2=nullmodem server:127.0.0.1 port:%s transparent:1\n' "$(cat "$scratch/caller.port")" \
  > "$scratch/dosbox.conf"
clear_node 2
dosbox_conf="$scratch/dosbox.conf" upload_batch RELAY.BAT 2 '-WW C:\WC\FILES\UPLOADS\GAME8.ZIP'
wait "$caller" || fail "the test's caller got no connection"
[ ! -e "$node2/SCANFILE.BAD" ] || fail "the relayed upload failed: $(cat "$node2/SCANFILE.BAD")"
grep -aq "GAME8.ZIP" "$scratch/caller.bytes" || fail "the caller did not see the status window"
grep -aq $'\e\[15;1HReturning to Wildcat...\r' "$scratch/caller.bytes" || fail "the caller did not get the closing text"
grep -q "Port: 2  Carrier detected!" "$prefix/VELTRANE.LOG" || fail "the relayed port was not up"

# The service stopped: its marker is gone, the starter fails the upload at once.
stop_service
[ ! -e "$board/VELTRANE.SVC" ] || fail "the stopped service left its marker"
clear_node 2
upload_batch STOPPED.BAT 2 '-WW C:\WC\FILES\UPLOADS\GAME5.ZIP'
[ -e "$scratch/c/WENT2.TXT" ] || fail "the batch did not go on without the service"
[ "$(tr -d '\r' < "$scratch/c/SEEN2.TXT")" = "GAME5.ZIP did not pass scan!" ] ||
  fail "without the service the upload is not failed: '$(cat "$scratch/c/SEEN2.TXT" 2>/dev/null)'"

# The service killed outright: its marker stays, no one answers, and the
# starter gives up after its short wait for the acknowledgement.
start_service
kill -KILL "$service"
wait "$service" 2>/dev/null || true
service=""
[ -e "$board/VELTRANE.SVC" ] || fail "the marker of the killed service is gone"
clear_node 2
upload_batch SILENT.BAT 2 '-WW C:\WC\FILES\UPLOADS\GAME6.ZIP'
[ -e "$scratch/c/WENT2.TXT" ] || fail "the batch did not go on after the silent service"
[ "$(tr -d '\r' < "$scratch/c/SEEN2.TXT")" = "GAME6.ZIP did not pass scan!" ] ||
  fail "with a silent service the upload is not failed: '$(cat "$scratch/c/SEEN2.TXT" 2>/dev/null)'"
grep -q "GAME6.ZIP" "$prefix/VELTRANE.LOG" && fail "the killed service ran the program"

"$prefix/fileblock_tool" check 'C:\WC\Allfiles' >/dev/null || fail "the board's file database is not sound"
echo "DOSBox board: PASS"
