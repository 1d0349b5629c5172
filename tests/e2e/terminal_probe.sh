#!/usr/bin/env bash
# The terminal backend in a real terminal (tmux), through the probe program:
# glyphs, colours, every mapped key, clicks, the resize guard, and the terminal
# given back after a signal.
# Usage: terminal_probe.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux
if [ ! -x "$BIN_DIR/term_echo" ]; then
  echo "skipped: the probe program term_echo was not built"
  exit "$E2E_SKIP"
fi

e2e_make_work
e2e_start "$E2E_WORK" "$BIN_DIR/term_echo"

# --- Glyphs: accented letters, IBM glyphs 1-31, box drawing, bottom-right cell.
e2e_wait_row 1 "Sonde du terminal : Séparer Repérer ÉÈçà"
e2e_expect_at 3 1 " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !"
e2e_expect_at 4 64 "⌂"
e2e_expect_at 5 1 "ÇüéâäàåçêëèïîìÄÅÉ"
e2e_expect_at 5 49 "░▒▓│┤"
e2e_expect_at 6 1 "└┴┬├─┼"
e2e_expect_at 25 1 "$(printf '=%.0s' {1..80})"
[ "$(e2e_pane mouse_sgr_flag)" = 1 ] || e2e_fail "the program did not ask for SGR mouse reports"

# --- Colours: VGA numbers shown as ANSI ones (blue 1 -> 34/44, red 4 -> 31/41),
# bright foregrounds as 90-97. Row 7 holds backgrounds 0 and 1, row 8 2 and 3...
while read -r row col want what; do
  got=$(e2e_sgr_at "$row" "$col")
  got=${got/%;40/;49}  # black and the default background look alike here
  [ "$got" = "$want" ] || e2e_fail "colour of $what at $row,$col: want $want, got $got"
done <<'EOF'
7 3 34;49 blue-on-black
7 9 31;49 red-on-black
7 19 94;49 light-blue-on-black
7 31 97;49 white-on-black
7 41 30;44 black-on-blue
8 1 30;42 black-on-green
9 3 34;41 blue-on-red
9 43 34;45 blue-on-magenta
10 69 93;47 yellow-on-grey
EOF

# --- The text cursor: hidden at first, shown where the program put it.
[ "$(e2e_pane cursor_flag)" = 0 ] || e2e_fail "the text cursor is shown at start"
e2e_keys C-v
end=$(($(e2e_ms) + 2000))
until [ "$(e2e_pane cursor_flag)" = 1 ]; do
  (($(e2e_ms) < end)) || e2e_fail "the text cursor never came on"
  sleep 0.02
done
[ "$(e2e_pane cursor_x),$(e2e_pane cursor_y)" = "9,19" ] ||
  e2e_fail "text cursor at $(e2e_pane cursor_x),$(e2e_pane cursor_y), want row 20, column 10"
e2e_keys C-v
until [ "$(e2e_pane cursor_flag)" = 0 ]; do
  (($(e2e_ms) < end)) || e2e_fail "the text cursor never went off"
  sleep 0.02
done

# --- Keys: every mapped key gives its code, one event each.
count=0
expect_event() {  # expect_event WHAT TMUX-KEYS...
  local want="$1"
  shift
  e2e_keys "$@"
  count=$((count + 1))
  e2e_wait_row 13 "events $count]" 3
  local got
  got=$(e2e_row 12 | sed 's/ *$//')
  [ "$got" = "$want" ] || e2e_fail "keys $*: want \"$want\", got \"$got\""
}
while IFS='|' read -r want keys; do
  # shellcheck disable=SC2086
  expect_event "$want" $keys
done <<'EOF'
key 72 ext|Up
key 80 ext|Down
key 75 ext|Left
key 77 ext|Right
key 71 ext|Home
key 79 ext|End
key 73 ext|PPage
key 81 ext|NPage
key 82 ext|IC
key 83 ext|DC
key 15 ext|BTab
key 13|Enter
key 8|BSpace
key 8|C-h
key 9|Tab
key 3|C-c
key 72|H
key 97|a
key 32|Space
key 59 ext|F1
key 63 ext|F5
key 65 ext|F7
key 134 ext|F12
key 84 ext|S-F1
key 115 ext|C-Left
key 117 ext|C-End
key 152 ext|M-Up
key 75 ext|S-Left
key 42|KP*
key 43|KP+
key 45|KP-
key 47|KP/
key 46|KP.
key 48|KP0
key 55|KP7
key 57|KP9
key 13|KPEnter
EOF

# UTF-8 typed text arrives as CP850; a character CP850 lacks is dropped.
expect_event "key 130" -l "é"
expect_event "key 135" -l "ç"
expect_event "key 245" -l "§"
expect_event "key 122" -l "€z"

# Escape acts at once, not after the terminal's usual second.
t0=$(e2e_ms)
expect_event "key 27" Escape
elapsed=$(($(e2e_ms) - t0))
((elapsed < 400)) || e2e_fail "Escape took ${elapsed} ms to arrive"

# --- Clicks: a press and its release in one read give exactly one click.
count=$((count + 1))
e2e_click 9 26
e2e_wait_row 13 "events $count]" 3
[ "$(e2e_row 12 | sed 's/ *$//')" = "click 9 26" ] || e2e_fail "click at 9,26"
count=$((count + 1))
e2e_click 25 80
e2e_wait_row 13 "events $count]" 3
[ "$(e2e_row 12 | sed 's/ *$//')" = "click 25 80" ] || e2e_fail "click at 25,80"
# A press alone, then its release later: still one click.
count=$((count + 1))
e2e_tmux send-keys -l $'\e[<0;40;2M'
e2e_wait_row 13 "events $count]" 3
e2e_tmux send-keys -l $'\e[<0;40;2m'
expect_event "key 120" -l "x"

# --- Resize: a small window gets the message, keys typed meanwhile are dropped,
# and everything comes back when it is big enough again.
e2e_tmux resize-window -x 60 -y 20
e2e_wait_screen "Agrandissez la fenêtre : 80 colonnes sur 25 lignes" 3
e2e_text "q"
sleep 0.2
e2e_tmux resize-window -x 80 -y 25
e2e_wait_row 1 "Sonde du terminal" 3
e2e_expect_at 25 1 "$(printf '=%.0s' {1..80})"
e2e_expect_at 5 49 "░▒▓│┤"
e2e_row 13 | grep -qF "events $count]" || e2e_fail "a key typed during the resize message got through"
expect_event "key 121" -l "y"

# --- A program waiting for a key blocks: no CPU time over a second of waiting.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$(e2e_pid)/stat"; }
before=$(cpu_ticks)
sleep 1
spent=$(( $(cpu_ticks) - before ))
[ "$spent" -le 5 ] || e2e_fail "the waiting program used $spent clock ticks of CPU in a second"

# --- Signals: the terminal is given back (normal screen, cooked mode, mouse off).
kill -TERM "$(e2e_pid)"
e2e_wait_screen "EXIT=143 TTY=sane" 3
[ "$(e2e_pane alternate_on)" = 0 ] || e2e_fail "still on the alternate screen after SIGTERM"
[ "$(e2e_pane mouse_any_flag)" = 0 ] || e2e_fail "mouse reports still on after SIGTERM"
[ "$(e2e_pane cursor_flag)" = 1 ] || e2e_fail "cursor still hidden after SIGTERM"

# --- TERM=linux: 8 colours, bright foregrounds in bold, black on black stays black.
e2e_tmux kill-server
E2E_SOCKET="lv-$$-linux"  # a new server on the socket just killed may meet the old one exiting
E2E_TERM=linux e2e_start "$E2E_WORK" "$BIN_DIR/term_echo"
e2e_wait_row 1 "Sonde du terminal : Séparer Repérer ÉÈçà"
while read -r row col want what; do
  got=$(e2e_sgr_at "$row" "$col")
  got=${got/%;40/;49}
  [ "$got" = "$want" ] || e2e_fail "TERM=linux, colour of $what at $row,$col: want $want, got $got"
done <<'EOF'
7 1 30;49 black-on-black
7 3 34;49 blue-on-black
7 15 37;49 grey-on-black
7 19 1;34;49 light-blue-on-black
7 17 1;30;49 dark-grey-on-black
7 59 1;34;44 light-blue-on-blue
10 69 1;33;47 yellow-on-grey
EOF
count=0
for k in "Home|key 71 ext" "End|key 79 ext" "BTab|key 15 ext"; do
  e2e_keys "${k%%|*}"
  count=$((count + 1))
  e2e_wait_row 13 "events $count]" 3
  [ "$(e2e_row 12 | sed 's/ *$//')" = "${k#*|}" ] || e2e_fail "TERM=linux, key ${k%%|*}"
done

# --- A crash (here a SIGSEGV sent from outside) gives the terminal back too.
kill -SEGV "$(e2e_pid)"
# (a sanitizer build reports the crash and exits with its own status)
e2e_wait_screen "TTY=sane" 3
e2e_screen | grep -q "EXIT=0 " && e2e_fail "the program exited normally after SIGSEGV"
[ "$(e2e_pane alternate_on)" = 0 ] || e2e_fail "still on the alternate screen after SIGSEGV"
[ "$(e2e_pane mouse_any_flag)" = 0 ] || e2e_fail "mouse reports still on after SIGSEGV"
echo "terminal probe: all checks passed"
