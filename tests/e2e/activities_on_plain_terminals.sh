#!/usr/bin/env bash
# One activity of each kind on the demo classroom, on the Linux console's
# terminal type and with LANG=C (no UTF-8): the pupil program's text preview,
# a word activity (Lire), a text activity (Recopier). The words of the text
# read plainly, with blanks between them, and nothing outside the work area
# moves while an activity runs.
# Usage: activities_on_plain_terminals.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux
e2e_require_programs "$BIN_DIR" eleve_lv activ_lv make_demo

# Words of the first demo text, as any terminal shows them (no accent).
PHRASE="a un petit chat gris qui s'appelle Minou. Le matin, il"
PHRASE2="balle rouge dans le jardin. Quand il a faim, il miaule tr"

# The rows outside the work area: 1, 2 (title), 21 (the green bar, without the
# corner counter), 24 and 25, trailing blanks left out (tmux shows a cleared
# cell and a blank alike).
outside_rows() {
  local screen
  screen=$(e2e_screen)
  { sed -n '1p;2p;24p;25p' <<<"$screen"; sed -n '21p' <<<"$screen" | cut -c1-74; } | sed 's/ *$//'
}

expect_phrase() {  # expect_phrase WHAT
  e2e_screen | grep -qF -- "$PHRASE" || e2e_fail "$1: the text does not read plainly"
  if [ "$LANG_MODE" = C ] && e2e_screen | grep -q '#'; then e2e_fail "$1: a block shown as #"; fi
}

expect_outside_unchanged() {  # expect_outside_unchanged BEFORE WHAT
  [ "$(outside_rows)" = "$1" ] || {
    diff <(echo "$1") <(outside_rows)
    e2e_fail "$2: a row outside the work area changed"
  }
}

play() {  # play TERM LANG
  # shellcheck disable=SC2034  # read by e2e_start
  E2E_TERM=$1
  LANG_MODE=$2
  local dir="$E2E_WORK/$1-$2"
  # A server for each run: a new one on a socket just killed may meet the old one exiting.
  E2E_SOCKET="lv-$$-$1-$2"
  "$BIN_DIR/make_demo" "$dir" >/dev/null || e2e_fail "make_demo"
  E2E_LANG=$2 e2e_start "$dir" "$BIN_DIR/eleve_lv"

  # The name list, the first pupil's results, the text list, the preview.
  e2e_wait_row 2 "CHOIX DU NOM"
  e2e_keys Enter
  e2e_wait_row 2 "BILAN"
  e2e_keys Enter
  e2e_wait_screen "3 textes dans la biblioth"
  e2e_keys Enter
  e2e_wait_row 2 "LE CHAT DE LEA (TEXTE 1)"
  e2e_wait_row 23 "D'accord ?"
  expect_phrase "$1 $2, the preview"
  local row
  for row in 1 3 21 24 25; do
    [ -z "$(e2e_row $row | tr -d ' ')" ] || e2e_fail "$1 $2, the preview: row $row not empty"
  done
  e2e_keys Enter

  # The exercise program: the advice box, then "Lire".
  e2e_wait_screen "un conseil"
  e2e_keys Enter
  e2e_wait_screen "ACTIVITES de LIVRALO"
  e2e_keys Enter
  e2e_wait_screen "Choix de la vitesse"
  e2e_keys Enter
  e2e_wait_row 23 "Lis le texte puis tape"
  expect_phrase "$1 $2, Lire"
  e2e_screen | grep -qF -- "$PHRASE2" || e2e_fail "$1 $2, Lire: the third line"
  local before
  before=$(outside_rows)
  # Read too fast: refused, then the text again.
  e2e_keys Enter
  e2e_wait_screen "Tu n'as pas lu le texte !"
  e2e_wait_row 23 "Lis le texte puis tape" 10
  expect_phrase "$1 $2, Lire after a refusal"
  expect_outside_unchanged "$before" "$1 $2, Lire"
  e2e_keys Escape
  e2e_wait_row 23 "Quitter"
  e2e_keys o
  e2e_wait_screen "ACTIVITES de LIVRALO"

  # The keypad's "*" opens the results table, as the main keyboard's does.
  e2e_keys KP*
  e2e_wait_screen "Moyenne g"
  e2e_keys Enter
  e2e_wait_screen "ACTIVITES de LIVRALO"

  # "Recopier" with small letters: the model above, the copy typed below it.
  e2e_move Down
  e2e_keys Enter
  e2e_wait_screen "Majuscules non obligatoires"
  e2e_move Down
  e2e_keys Enter
  e2e_wait_screen "... . .. ..... .... .... ..."
  expect_phrase "$1 $2, Recopier"
  before=$(outside_rows)
  e2e_move L
  e2e_wait_screen "L.. . .. ..... .... .... ..."
  expect_phrase "$1 $2, Recopier while typing"
  expect_outside_unchanged "$before" "$1 $2, Recopier"
  # An accented letter is taken, also without a UTF-8 locale, and so is the key after it.
  local e_acute=é
  [ "$LANG_MODE" = C ] && e_acute=e
  e2e_text "é"
  e2e_wait_screen "L$e_acute. . .. ..... .... .... ..."
  e2e_text "a"
  e2e_wait_screen "L${e_acute}a . .. ..... .... .... ..."
  e2e_keys Escape
  e2e_wait_row 23 "Quitter"
  e2e_keys o
  e2e_wait_screen "ACTIVITES de LIVRALO"
  e2e_tmux kill-server
}

e2e_make_work
play linux C.UTF-8
play xterm-256color C
echo "activities on plain terminals: all checks passed"
