#!/usr/bin/env bash
# The classroom loop in a real terminal (tmux) with the built programs: the
# launcher, the pupil program, a pupil's results table, a text, the exercise
# program, a copy, the mark in the roster, and back to the name list.
# Usage: classroom_loop.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux
e2e_require_programs "$BIN_DIR" menu eleve_lv activ_lv

# A class of one pupil, MARTIN Lea, with one exercise done (a 7 in "Compter" on
# text 1), and one text of one paragraph.
e2e_make_work
mkdir -p "$E2E_WORK/classes"
pad() { printf "%-${2}s" "$1"; }
{
  printf '%s' "$(pad MARTIN 15)$(pad Lea 15)$(pad 1 3)$(pad '' 10)07$(pad '' 388)"
  for _ in $(seq 2 39); do printf '%s' "$(pad '' 30)$(pad 0 3)$(pad '' 400)"; done
  pad 1 433
  pad 1996 433
} >"$E2E_WORK/classes/CM1.LVE"
printf '1\r\nLe chat\r\n1\r\nLe chat dort.\r\n' >"$E2E_WORK/classes/CM1.TXT"
printf '42,1,1,0,0,2,1,"CM1.LVE"\r\n' >"$E2E_WORK/point_lv.dat"

e2e_start "$E2E_WORK" "$BIN_DIR/menu"

# The launcher, on the class of the hand-off file.
e2e_wait_row 2 "LIVRALO"
e2e_wait_screen "Classe CM1"
e2e_keys Enter
# The pupil program: the name list, then her results table.
e2e_wait_row 2 "CHOIX DU NOM          LIVRALO - CM1"
e2e_wait_row 6 "[  1] MARTIN Lea"
e2e_keys Enter
e2e_wait_row 2 "BILAN"
e2e_wait_screen "Lea MARTIN (CM1) a fait 1 exercice"
e2e_keys Enter
# The text list, the preview, "oui".
e2e_wait_screen "1 texte dans la bibliothèque"
e2e_keys Enter
e2e_wait_row 2 "LE CHAT (TEXTE 1)"
e2e_wait_row 23 "D'accord ?"
e2e_keys Enter
# The exercise program: the advice box, then "Recopier" in its second mode.
e2e_wait_screen "un conseil"
e2e_keys Enter
e2e_wait_screen "ACTIVITES de LIVRALO"
e2e_move Down
e2e_keys Enter
e2e_wait_screen "Majuscules non obligatoires"
e2e_move Down
e2e_keys Enter
e2e_wait_screen ".. .... ....."
e2e_text "Le chat dort."
e2e_wait_row 23 "◄─┘"
e2e_keys Enter
e2e_wait_screen "(10 sur 10)"
e2e_wait_screen "Enregistrement de la note"
# The mark is in the roster: cell 1 of text 1, the counter raised.
end=$((SECONDS + 5))
until [ "$(head -c 35 "$E2E_WORK/classes/CM1.LVE" | tail -c 2)" = "10" ]; do
  ((SECONDS < end)) || e2e_fail "the mark never reached the roster"
  sleep 0.05
done
[ "$(head -c 33 "$E2E_WORK/classes/CM1.LVE" | tail -c 3)" = "2  " ] ||
  e2e_fail "counter: $(head -c 33 "$E2E_WORK/classes/CM1.LVE" | tail -c 3)"
# ... and in the class's history, with the counter after it.
awk -F'\t' '$2 == "note" && $3 == "MARTIN" && $4 == "Lea" && $5 == 2 && $6 == 1 &&
  $8 == "Recopier" && $9 == 10 { found = 1 } END { exit !found }' "$E2E_WORK/classes/CM1.HIS" ||
  e2e_fail "the mark is not in the history: $(cat "$E2E_WORK/classes/CM1.HIS")"
e2e_wait_row 23 "◄─┘" 10
e2e_keys Enter
# Back in the menu ("Lire" is still to do, so the advice first); leave it.
e2e_wait_screen "un conseil"
e2e_keys Enter
e2e_wait_screen "ACTIVITES de LIVRALO"
e2e_keys Escape
e2e_wait_row 23 "Quitter"
e2e_keys o
# Her results table on the way out, then the name list again.
e2e_wait_screen "Lea MARTIN a fait 2 exercices de lecture."
e2e_keys Enter
e2e_wait_row 2 "CHOIX DU NOM"
e2e_wait_row 6 "[  2] MARTIN Lea"
# Escape to the launcher, and "Fin", which asks first.
e2e_keys Escape
e2e_wait_screen "Lecture : travail des élèves"
e2e_move Up
e2e_keys Enter
e2e_wait_row 23 "Quitter  [O]ui ou [N]on ?"
e2e_keys o
e2e_wait_screen "EXIT=0"
echo "ok"
