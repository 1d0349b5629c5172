# Helpers for the end-to-end tests: one program in a private tmux server, an
# 80 x 25 pane, keys and clicks sent in, the screen read back.
# Source it, then call e2e_start; the server is killed on every exit.
# shellcheck shell=bash

E2E_SOCKET="lv-$$"

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

E2E_WORK=""

e2e_cleanup() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  if [ -n "$E2E_WORK" ]; then rm -rf "$E2E_WORK"; fi
}
trap e2e_cleanup EXIT

# e2e_make_work: a scratch directory in $E2E_WORK, removed at exit.
e2e_make_work() { E2E_WORK=$(mktemp -d); }

# e2e_require_programs BIN_DIR NAME...: fails unless each program was built in BIN_DIR.
e2e_require_programs() {
  local dir=$1 program
  shift
  for program in "$@"; do
    [ -x "$dir/$program" ] || e2e_fail "$program was not built in $dir"
  done
}

# Exit code of a test that cannot run here; ctest reports it as skipped.
E2E_SKIP=77

# Exits with E2E_SKIP and a "skipped" line when tmux is missing.
e2e_require_tmux() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "skipped: tmux is not installed"
    exit "$E2E_SKIP"
  fi
}

# e2e_start DIR COMMAND...: runs COMMAND in DIR, in an xterm-256color pane of
# E2E_COLS x E2E_ROWS (80 x 25 unless set), TERM=$E2E_TERM (xterm-256color unless set).
# The pane stays after the program ends, showing "EXIT=<status>" on its last line.
e2e_start() {
  local dir="$1"
  shift
  local cmd
  cmd="cd $(printf '%q' "$dir") && env TERM=${E2E_TERM:-xterm-256color} LANG=${E2E_LANG:-C.UTF-8} LC_ALL= $(printf '%q ' "$@"); echo EXIT=\$? TTY=\$(stty -a | grep -qw -- -icanon && echo raw || echo sane); sleep 600"
  e2e_tmux new-session -d -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" "$cmd"
}

# A tmux format value of the pane, e.g. e2e_pane alternate_on.
e2e_pane() { e2e_tmux display -p "#{$1}"; }

# PID of the program (the child of the pane's shell).
e2e_pid() { pgrep -P "$(e2e_pane pane_pid)" | head -1; }

e2e_screen() { e2e_tmux capture-pane -p; }
e2e_screen_colours() { e2e_tmux capture-pane -p -e; }

# Text of one row (1-based).
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_wait_row ROW TEXT [SECONDS]: waits until ROW contains TEXT; fails after the deadline.
e2e_wait_row() {
  local row="$1" text="$2" limit="${3:-5}"
  local end=$((SECONDS + limit + 1))
  local start_ns
  start_ns=$(date +%s%N)
  while :; do
    if e2e_row "$row" | grep -qF -- "$text"; then return 0; fi
    local now_ns
    now_ns=$(date +%s%N)
    if (((now_ns - start_ns) / 1000000 > limit * 1000)) || ((SECONDS > end)); then
      e2e_fail "row $row never showed \"$text\" within ${limit}s"
    fi
    sleep 0.02
  done
}

# e2e_wait_screen TEXT [SECONDS]: waits until TEXT is anywhere on the screen.
e2e_wait_screen() {
  local text="$1" limit="${2:-5}"
  local start_ns
  start_ns=$(date +%s%N)
  while ! e2e_screen | grep -qF -- "$text"; do
    if (($(date +%s%N) - start_ns > limit * 1000000000)); then
      e2e_fail "the screen never showed \"$text\" within ${limit}s"
    fi
    sleep 0.02
  done
}

# Milliseconds since the epoch, for response times.
e2e_ms() { echo $(($(date +%s%N) / 1000000)); }

# e2e_click ROW COL: a left press and its release, in one write (SGR mouse reports).
e2e_click() { e2e_tmux send-keys -l $'\e[<0;'"$2;$1"$'M\e[<0;'"$2;$1"'m'; }

e2e_keys() { e2e_tmux send-keys "$@"; }

# e2e_move KEY: the key, then a wait until the screen shows that it was taken
# (the lists empty the keyboard buffer before each wait, so a key sent with it
# would be lost).
e2e_move() {
  local before end
  before=$(e2e_tmux capture-pane -p -e)
  e2e_keys "$1"
  end=$(($(e2e_ms) + 3000))
  while [ "$(e2e_tmux capture-pane -p -e)" = "$before" ]; do
    (($(e2e_ms) < end)) || e2e_fail "key $1 changed nothing"
    sleep 0.02
  done
}
e2e_text() { e2e_tmux send-keys -l "$1"; }

e2e_fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  e2e_screen
  echo "----------------"
  exit 1
}

# e2e_expect_at ROW COL TEXT: TEXT starts exactly at column COL of ROW.
e2e_expect_at() {
  local row="$1" col="$2" text="$3"
  local LC_ALL=C.UTF-8 line
  line=$(e2e_row "$row")
  # Bash counts characters, not bytes, in a UTF-8 locale.
  local got="${line:$((col - 1)):${#text}}"
  [ "$got" = "$text" ] || e2e_fail "row $row col $col: expected \"$text\", got \"$got\""
}

# e2e_sgr_at ROW COL: the colours tmux reports for that cell, as "FG;BG" SGR
# numbers (39 and 49 for the defaults), e.g. "31;47" for red on grey; "1;"
# comes first for a bold cell.
e2e_sgr_at() {
  local row="$1" col="$2"
  local LC_ALL=C.UTF-8 line
  line=$(e2e_screen_colours | sed -n "${row}p")
  local fg=39 bg=49 bold="" n=0 i=0 len=${#line}
  while ((i < len)); do
    if [ "${line:i:2}" = $'\e[' ]; then
      local rest="${line:i+2}"
      local codes="${rest%%m*}"
      i=$((i + 3 + ${#codes}))
      [ -z "$codes" ] && { fg=39; bg=49; bold=""; continue; }
      local -a parts
      IFS=';' read -ra parts <<<"$codes"
      local k=0
      while ((k < ${#parts[@]})); do
        local v=$((10#${parts[k]:-0}))
        if ((v == 0)); then fg=39; bg=49; bold=""
        elif ((v == 1)); then bold="1;"
        elif ((v == 22)); then bold=""
        elif ((v == 38 || v == 48)); then
          if [ "${parts[k+1]}" = 5 ]; then k=$((k + 2)); else k=$((k + 4)); fi
        elif (((v >= 30 && v <= 39) || (v >= 90 && v <= 97))); then fg=$v
        elif (((v >= 40 && v <= 49) || (v >= 100 && v <= 107))); then bg=$v
        fi
        k=$((k + 1))
      done
    else
      n=$((n + 1))
      if ((n == col)); then
        echo "$bold$fg;$bg"
        return 0
      fi
      i=$((i + 1))
    fi
  done
  echo "$bold$fg;$bg"
}

# e2e_class_dir DIR: the data an exercise run needs: a hand-off file just
# written by the pupil program (text 1, one paragraph, no pupil named, entry
# flag 1) and the class text file classes/CM1.TXT (CP850, CRLF).
e2e_class_dir() {
  local dir="$1"
  mkdir -p "$dir/classes"
  printf '0,1,1,0,0,1,1,"CM1.LVE"\r\n' >"$dir/point_lv.dat"
  # "La forêt", "écureuil", "enneigée" in code page 850.
  printf '1\r\nLa for\x88t\r\n1\r\nLe petit \x82cureuil saute de branche en branche dans la for\x88t enneig\x82e.\r\n' \
    >"$dir/classes/CM1.TXT"
}
