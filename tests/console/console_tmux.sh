#!/usr/bin/env bash
# The console in a real terminal: tmux runs the installed program without a
# file name on a demonstration board and sends it keys, as an operator at
# the console would, then reads the screen back.
#
#   tests/console/console_tmux.sh BUILD-FOLDER SOURCE-FOLDER
#
# Exit code 77 (skipped) when tmux is not installed.
set -euo pipefail
build=$1
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
export LC_ALL=C.UTF-8
scratch=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-console.XXXXXX")
socket="veltrane-console-$$"
t() { tmux -u -L "$socket" -f /dev/null "$@"; }
cleanup() {
  t kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
screen() { t capture-pane -p -t "$1"; }
fail() {
  echo "FAIL: $1" >&2
  [ $# -lt 2 ] || { echo "--- the screen:" >&2; screen "$2" >&2 || true; }
  exit 1
}
# Waits until the pane shows the text (at most `limit` seconds).
wait_for() {
  local pane=$1 text=$2 limit=${3:-20}
  for _ in $(seq $((limit * 10))); do
    screen "$pane" | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "\"$text\" did not appear" "$pane"
}
wait_gone() {
  local pane=$1 text=$2
  for _ in $(seq 100); do
    screen "$pane" | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  fail "\"$text\" did not go" "$pane"
}
# The screen column (1-based) at which a text starts on a row of the pane.
column_of() {
  local line
  line=$(screen "$1" | sed -n "$2p")
  case "$line" in *"$3"*) ;; *) echo 0; return ;; esac
  local before=${line%%"$3"*}
  echo $((${#before} + 1))
}
expect_at() {
  local col
  col=$(column_of "$1" "$2" "$3")
  [ "$col" = "$4" ] || fail "\"$3\" stands at row $2, column $col, not column $4" "$1"
}

# Every key the screens bind arrives as that key.
t new-session -d -s keys -x 80 -y 25 "$build/tests/key_probe; sleep 600"
wait_for keys ready
for key in F1 F2 F3 F4 M-F2 C-F2 Escape C-j; do
  t send-keys -t keys "$key"
  sleep 0.3  # Esc alone is told from a sequence by a short wait
done
t send-keys -t keys q
wait_for keys "key 000A"
expected="3B00 3C00 3D00 3E00 6900 5F00 001B 000A"
got=$(screen keys | sed -n 's/^key //p' | tr '\n' ' ' | sed 's/ $//')
[ "$got" = "$expected" ] || fail "keys decoded as \"$got\", not \"$expected\"" keys

# The installed program on a board: node 1 has no caller, so a start
# without a file name is the console's.
prefix="$scratch/opt/veltrane"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -e "$prefix/VELTRANE.HLP" ] || fail "VELTRANE.HLP is not installed"
mkdir -p "$scratch/c" "$scratch/w"
drives="C=$scratch/c;W=$scratch/w;V=$prefix"
VELTRANE_DRIVES=$drives "$prefix/make_board" "$scratch/c/WC" >/dev/null
board="$scratch/c/WC"
mkdir -p "$scratch/staging"
printf 'A clean game\r\n' > "$scratch/staging/GAME.TXT"
(cd "$scratch/staging" && zip -q -X "$board/FILES/UPLOADS/CLEAN.ZIP" GAME.TXT)

t new-session -d -s run -x 80 -y 25 -e "VELTRANE_DRIVES=$drives" -e "PATH=/usr/local/bin:/usr/bin:/bin" \
  "cd '$board' && '$prefix/veltrane' -N1 -WW; echo \"exit=\$?\"; sleep 600"
wait_for run "Command Keys"
# The command line on row 10, the form's interior from column 30 of row 2.
expect_at run 10 "  Command Keys: <Esc>=Quit  <F1>=Help  <F2>=SetUp  <F3>=Pick  <Ctrl-Enter>=Run" 1
expect_at run 2 "File Name:[*.*         ]" 30
expect_at run 3 "Path:     [C:\\WC" 30
expect_at run 4 "Sub Dir:   N" 30
expect_at run 5 "Time Limit: N Minutes: 0" 30

# F1 on the first field: its topic in the help window, text from column 10
# of row 8; Esc closes it and the form is back.
t send-keys -t run F1
wait_for run "The file or files to process"
expect_at run 8 "The file or files to process" 10
t send-keys -t run Escape
wait_gone run "The file or files to process"
expect_at run 2 "File Name:[*.*" 30

# Too small a terminal gets a message; large enough again, the screen.
t resize-window -t run -x 60 -y 20
wait_for run "needs a terminal of 80x25"
t resize-window -t run -x 80 -y 25
wait_for run "Command Keys"
expect_at run 2 "File Name:[*.*" 30

# Name the upload and its folder (reached by a mouse click, a terminal's
# SGR report of the left button on the Path field), then Ctrl-Enter (sent
# as Ctrl-J) runs.
[ "$(t display -p -t run '#{mouse_any_flag}')" = 1 ] || fail "no mouse reports while the screen waits" run
t send-keys -t run C-y
t send-keys -t run -l "clean.zip"
t send-keys -t run -l $'\e[<0;45;3M'
t send-keys -t run C-y
t send-keys -t run -l 'C:\WC\FILES\UPLOADS'
wait_for run "[C:\\WC\\FILES\\UPLOADS"
expect_at run 2 "File Name:[CLEAN.ZIP" 30
t send-keys -t run C-j
wait_for run "exit=0" 180
[ "$(t display -p -t run '#{mouse_any_flag}')" = 0 ] || fail "mouse reports left on" run
log="$prefix/VELTRANE.LOG"
[ -e "$log" ] || fail "no log beside the program" run
grep -q "CLEAN.ZIP" "$log" || fail "the log does not name CLEAN.ZIP: $(cat "$log")" run
echo "console in tmux: PASS"
