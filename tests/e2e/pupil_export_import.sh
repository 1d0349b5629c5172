#!/usr/bin/env bash
# A pupil moves between two computers in a real terminal (tmux) with the built
# pupil program: exported with removal from one data directory onto a stick,
# then imported into a class of another data directory. The stick is a small
# tmpfs mounted in a mount namespace of the test's own, so the host never sees
# it; where mounts are not allowed the test is skipped.
# Usage: pupil_export_import.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
if [ -z "${LV_E2E_OWN_MOUNTS:-}" ]; then
  if ! LV_E2E_OWN_MOUNTS=1 unshare -m --propagation private true 2>/dev/null; then
    echo "skipped: no mount namespace here"
    exit 0
  fi
  LV_E2E_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux
[ -x "$BIN_DIR/eleve_lv" ] || e2e_fail "eleve_lv was not built in $BIN_DIR"

e2e_make_work
STICK="$E2E_WORK/stick"
mkdir -p "$STICK"
if ! mount -t tmpfs -o size=1m tmpfs "$STICK" 2>/dev/null; then
  echo "skipped: mounts are not allowed here"
  exit 0
fi
trap 'e2e_tmux kill-server >/dev/null 2>&1; umount "$STICK"; e2e_cleanup' EXIT

# A roster of the given pupils ("SURNAME First counter" each), CP850 plain ASCII.
pad() { printf "%-${2}s" "$1"; }
roster() {
  local n=0
  for p in "$@"; do
    read -r surname first counter <<<"$p"
    printf '%s' "$(pad "$surname" 15)$(pad "$first" 15)$(pad "$counter" 3)07$(pad '' 398)"
    n=$((n + 1))
  done
  for _ in $(seq $((n + 1)) 39); do printf '%s' "$(pad '' 30)$(pad 0 3)$(pad '' 400)"; done
  pad "$n" 433
  pad 1996 433
}
classroom() {
  local dir="$1" class="$2"
  shift 2
  mkdir -p "$dir/classes"
  roster "$@" >"$dir/classes/$class.LVE"
  printf '1\r\nLe chat\r\n1\r\nLe chat dort.\r\n' >"$dir/classes/$class.TXT"
  printf '0,1,1,0,0,1,1,"%s.LVE"\r\n' "$class" >"$dir/point_lv.dat"
}
classroom "$E2E_WORK/first" CM1 "DUPONT Marie 2" "MARTIN Lea 1"
classroom "$E2E_WORK/second" CE2 "BERNARD Ana 4"

# A key once the screen shows TEXT: the lists empty the keyboard buffer before
# each wait, so a key sent earlier would be lost.
key_when() {
  e2e_wait_screen "$1" 10
  sleep 0.1
  e2e_keys "$2"
}
# From the name list to the export (1) or import (2) list.
open_export_import() {
  key_when "CHOIX DU NOM" '*'
  e2e_wait_screen "UTILITAIRES ELEVES"
  for _ in 1 2 3 4 5; do e2e_move Down; done
  e2e_keys Enter
  key_when "Tapez le mot de passe" C-e
  key_when "Ce module permet d'exporter ou d'importer des élèves et leurs notes." Enter
  e2e_wait_screen "Importation d'un élève"
  [ "$1" = 2 ] && e2e_move Down
  e2e_keys Enter
  key_when "dans le lecteur A:" Enter
}

# First computer: MARTIN Lea exported, and removed from it.
e2e_start "$E2E_WORK/first" env LIVRALO_DRIVE_A="$STICK" "$BIN_DIR/eleve_lv"
open_export_import 1
e2e_wait_screen "CHOIX DE L'ELEVE A EXPORTER - CLASSE CM1 (LIVRALO)"
e2e_move Down
e2e_keys Enter
key_when "Effacer MARTIN Lea de cet ordinateur" o
key_when "Exporter un autre élève" n
e2e_wait_screen "Ecriture de l'élève sélectionné sur la disquette."
key_when "Exportation terminée." Enter
e2e_wait_row 2 "CHOIX DU NOM" 10
e2e_wait_screen "DUPONT Marie"
e2e_screen | grep -qF "MARTIN" && e2e_fail "MARTIN Lea is still in the class"
[ -f "$STICK/livralo.exp" ] || e2e_fail "no export file on the stick"
[ "$(head -c 7 "$STICK/livralo.exp")" = "LIVRALO" ] || e2e_fail "the export file is not marked"
e2e_tmux kill-server
E2E_SOCKET="$E2E_SOCKET-second"

# Second computer: the stick's pupil added to CE2, with counter and marks.
e2e_start "$E2E_WORK/second" env LIVRALO_DRIVE_A="$STICK" "$BIN_DIR/eleve_lv"
open_export_import 2
e2e_wait_screen "CHOIX DE L'ELEVE A IMPORTER - CLASSE CM1 (LIVRALO)"
e2e_wait_screen "MARTIN"
e2e_keys Enter
key_when "Importer un autre élève" n
e2e_wait_row 2 "CHOIX DU NOM" 10
e2e_wait_screen "MARTIN Lea"
e2e_wait_screen "BERNARD Ana"
record2=$(head -c 866 "$E2E_WORK/second/classes/CE2.LVE" | tail -c 433)
[ "${record2:0:35}" = "MARTIN         Lea            1  07" ] || e2e_fail "record 2: ${record2:0:35}"
[ "$(head -c 17320 "$E2E_WORK/second/classes/CE2.LVE" | tail -c 433 | head -c 1)" = "2" ] ||
  e2e_fail "the class count is not 2"
echo "ok"
