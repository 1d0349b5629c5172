#!/usr/bin/env bash
# Two runs of `livralo` on one data directory, as two computers of a room (or
# two terminals of one account) use it: each keeps its own pupil. Terminal 1
# chooses DURAND Paul, terminal 2 MARTIN Léa; back on terminal 1, Repérer,
# Escape, "O" starts the exercise program afresh, still for Paul. Each run's
# directory goes when it ends (Escape, or the terminal closed: SIGHUP).
# Usage: two_runs_one_data_dir.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux
e2e_require_programs "$BIN_DIR" livralo menu eleve_lv activ_lv

# Class CE2A: DURAND Paul and MARTIN Léa (CP850), counters 0, one text.
e2e_make_work
DATA="$E2E_WORK/data"
RUNS="$E2E_WORK/runtime"
mkdir -p "$DATA/classes" "$RUNS"
chmod 700 "$RUNS"
pad() { LC_ALL=C printf "%-${2}s" "$1"; }
{
  printf '%s' "$(pad DURAND 15)$(pad Paul 15)$(pad 0 3)$(pad '' 400)"
  printf '%s' "$(pad MARTIN 15)"
  printf 'L\x82a'
  printf '%s' "$(pad '' 12)$(pad 0 3)$(pad '' 400)"
  for _ in $(seq 3 39); do printf '%s' "$(pad '' 30)$(pad 0 3)$(pad '' 400)"; done
  pad 2 433
  pad 1996 433
} >"$DATA/classes/CE2A.LVE"
printf '1\r\nLe chat\r\n1\r\nLe chat dort.\r\n' >"$DATA/classes/CE2A.TXT"

FIRST="lv-$$-1"
SECOND="lv-$$-2"
on() { E2E_SOCKET="$1"; }
cleanup_both() {
  tmux -L "$FIRST" -f /dev/null kill-server >/dev/null 2>&1 || true
  tmux -L "$SECOND" -f /dev/null kill-server >/dev/null 2>&1 || true
  rm -rf "$E2E_WORK"
}
trap cleanup_both EXIT

start_run() {
  on "$1"
  e2e_start "$E2E_WORK" env XDG_RUNTIME_DIR="$RUNS" "$BIN_DIR/livralo" --data "$DATA"
  e2e_wait_screen "Classe CE2A"
}
# The pupil `downs` places down the name list, text 1, "D'accord", the advice.
choose_pupil() {
  e2e_keys Enter
  e2e_wait_row 2 "CHOIX DU NOM"
  for _ in $(seq 1 "$1"); do e2e_move Down; done
  e2e_keys Enter
  e2e_wait_screen "1 texte dans la biblioth"
  e2e_keys Enter
  e2e_wait_row 23 "D'accord ?"
  e2e_keys Enter
  e2e_wait_screen "un conseil"
  e2e_keys Enter
  e2e_wait_screen "ACTIVITES de LIVRALO"
}

start_run "$FIRST"
choose_pupil 0
e2e_wait_screen "Paul DURAND - CE2A"
start_run "$SECOND"
choose_pupil 1
e2e_wait_screen "Léa MARTIN - CE2A"
[ "$(find "$RUNS" -mindepth 1 -maxdepth 1 -name 'livralo-run-*' | wc -l)" -eq 2 ] ||
  e2e_fail "not one run directory a run: $(ls "$RUNS")"
[ ! -e "$DATA/point_lv.dat" ] || e2e_fail "a run wrote the data directory's hand-off"

# Terminal 1: Repérer (right column, third), Escape, "O": the exercise program afresh.
on "$FIRST"
e2e_move Right
e2e_move Down
e2e_move Down
e2e_keys Enter
e2e_wait_screen "Choix de la vitesse"
e2e_keys Escape
e2e_wait_row 23 "Quitter"
e2e_keys o
e2e_wait_screen "ACTIVITES de LIVRALO"
e2e_wait_screen "Paul DURAND - CE2A"

# Terminal 2 closed (SIGHUP): its run directory goes with it. A terminal
# emulator whose window is closed sends SIGHUP to the process group in it.
on "$SECOND"
kill -HUP -- "-$(e2e_pane pane_pid)"
tmux -L "$SECOND" -f /dev/null kill-server
on "$FIRST"
# A loaded machine (two cores running the whole test suite) may take a while to
# end the closed terminal's processes.
end=$((SECONDS + 20))
until [ "$(find "$RUNS" -mindepth 1 -maxdepth 1 -name 'livralo-run-*' | wc -l)" -eq 1 ]; do
  ((SECONDS < end)) ||
    e2e_fail "the closed terminal's run directory stayed: $(ls "$RUNS"); $(ps -eo pid,stat,args | grep -E '[l]v_programmes|[m]enu|[a]ctiv_lv|[e]leve_lv')"
  sleep 0.1
done
# Terminal 1 leaves by Escape: the launcher ends, and its directory goes.
e2e_keys Escape
e2e_wait_row 23 "Quitter"
e2e_keys o
e2e_wait_row 2 "BILAN"
e2e_keys Enter
e2e_wait_row 2 "CHOIX DU NOM"
e2e_keys Escape
e2e_wait_screen "Lecture : travail des"
e2e_keys Escape
e2e_wait_screen "Quitter  [O]ui ou [N]on ?"
e2e_keys o
e2e_wait_screen "EXIT=0" 10
[ -z "$(ls "$RUNS")" ] || e2e_fail "a run directory stayed: $(ls "$RUNS")"
echo "ok"
