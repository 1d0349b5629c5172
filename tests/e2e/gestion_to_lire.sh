#!/usr/bin/env bash
# A new class from nothing, in a real terminal (tmux) with the built programs:
# the launcher creates the class, the text editor adds a text typed by the
# teacher, a pupil is added and does "Lire" on that text, and the read marker
# reaches the roster.
# Usage: gestion_to_lire.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux
e2e_require_programs "$BIN_DIR" menu gestion eleve_lv activ_lv
e2e_make_work

e2e_start "$E2E_WORK" "$BIN_DIR/menu"

# The launcher in an empty directory: "Créer une classe".
e2e_wait_screen "Aucune classe : créez-en une"
e2e_move Down
e2e_move Down
e2e_keys Enter
# The teacher's items ask for the password: the bypass key opens them.
e2e_wait_screen "Tapez le mot de passe"
e2e_keys C-e
e2e_wait_screen "Nom de la nouvelle classe"
e2e_text "CE1"
e2e_keys Enter
e2e_wait_screen "Classe CE1 créée."
# "Gestion des textes": the text editor, "Ajouter" first.
e2e_move Down
e2e_move Down
e2e_move Down
e2e_keys Enter
e2e_wait_screen "Tapez le mot de passe"
e2e_keys C-e
e2e_wait_row 2 "GESTION DES TEXTES - CLASSE CE1"
e2e_wait_screen "Aucun texte : choisissez « Ajouter »."
e2e_keys Enter
e2e_wait_row 2 "AJOUTER UN TEXTE"
e2e_text "Le chat"
e2e_wait_row 4 "Le chat"
e2e_keys Enter
e2e_text "Le petit chat gris de Léa dort sur le mur du jardin:il attend Minou."
e2e_wait_screen "attend Minou."
e2e_keys Tab
# The text as it will be saved, the colon spaced, then "oui".
e2e_wait_screen "dort sur le mur du jardin : il attend Minou."
e2e_wait_row 23 "Enregistrer ce texte ?"
e2e_keys Enter
e2e_wait_screen "Texte 1 ajouté."
e2e_wait_row 7 "1  Le chat"
# Written in code page 850 with CR LF: "Léa" holds byte 0x82.
LC_ALL=C grep -q $'\x82a dort sur le mur du jardin : il attend Minou.\r$' "$E2E_WORK/classes/CE1.TXT" ||
  e2e_fail "classes/CE1.TXT: $(od -c "$E2E_WORK/classes/CE1.TXT" | head -5)"
# Escape: back to the launcher, then the pupils' side.
e2e_keys Escape
e2e_wait_screen "Classe CE1"
e2e_keys Enter
# An empty class: the pupil program asks for a first pupil.
e2e_wait_screen "La classe CE1 est vide"
e2e_text "MARTIN"
e2e_keys Enter
e2e_wait_screen "Tapez le Prénom"
e2e_text "Lea"
e2e_keys Enter
e2e_wait_screen "Introduire un autre élève" 10
e2e_keys Escape
e2e_wait_row 2 "CHOIX DU NOM"
e2e_keys Enter
e2e_wait_screen "1 texte dans la bibliothèque"
e2e_keys Enter
e2e_wait_row 23 "D'accord ?"
e2e_keys Enter
# The exercise program: the advice, then "Lire" at the fastest speed.
e2e_wait_screen "un conseil"
e2e_keys Enter
e2e_wait_screen "ACTIVITES de LIVRALO"
e2e_keys Enter
e2e_wait_screen "Choix de la vitesse"
e2e_move Down
e2e_move Down
e2e_move Down
e2e_move Down
e2e_keys Enter
# Seven readings and six presentations: Enter ends each reading, each prompt
# and each timed wait, until the results.
end=$((SECONDS + 90))
until e2e_screen | grep -qF "Résultats Lecture Rapide"; do
  ((SECONDS < end)) || e2e_fail "the readings never ended"
  e2e_keys Enter
  sleep 0.3
done
e2e_wait_screen "Texte : Le chat"
# The read marker of text 1 (position 40 of its block) and the counter.
end=$((SECONDS + 5))
until [ "$(head -c 73 "$E2E_WORK/classes/CE1.LVE" | tail -c 1)" = "O" ]; do
  ((SECONDS < end)) || e2e_fail "the read marker never reached the roster"
  sleep 0.05
done
[ "$(head -c 33 "$E2E_WORK/classes/CE1.LVE" | tail -c 3)" = "1  " ] ||
  e2e_fail "counter: $(head -c 33 "$E2E_WORK/classes/CE1.LVE" | tail -c 3)"
echo "ok"
