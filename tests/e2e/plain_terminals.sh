#!/usr/bin/env bash
# Terminals without UTF-8 or without cursor addressing, in tmux: with LANG=C
# the activity menu reads as in UTF-8 (blocks as coloured blanks, no "#"),
# and TERM=dumb is refused with the unknown-terminal message.
# Usage: plain_terminals.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux

e2e_make_work
e2e_class_dir "$E2E_WORK"

# --- LANG=C: the advice box and the menu in plain ASCII, on their colours.
E2E_LANG=C e2e_start "$E2E_WORK" "$BIN_DIR/activ_lv"
e2e_wait_row 12 "commence par l'activite \" LIRE \""
e2e_keys Enter
e2e_wait_row 19 "Ponctuer"
e2e_expect_at 3 31 "ACTIVITES de LIVRALO"
e2e_expect_at 6 32 "La foret - texte 1"
e2e_expect_at 9 23 "   Lire          |   Compter"
e2e_expect_at 10 23 "-----------------+------------------"
e2e_expect_at 22 33 "^ v < > puis <-+"
e2e_screen | grep -q '#' && e2e_fail "a block shown as #"
# The heading box is green, its half-block edges too; the menu box red.
for cell in "2 22" "3 22" "3 59" "4 40"; do
  # shellcheck disable=SC2086
  [[ "$(e2e_sgr_at $cell)" == *";42" ]] || e2e_fail "heading box at $cell: $(e2e_sgr_at $cell)"
done
[[ "$(e2e_sgr_at 9 22)" == *";41" ]] || e2e_fail "menu box edge at 9,22: $(e2e_sgr_at 9 22)"
e2e_tmux kill-server

# --- TERM=dumb: refused at once, the terminal left as it was. (A server of its
# own: a new one on the socket just killed may meet the old one exiting.)
E2E_SOCKET="lv-$$-dumb"
E2E_TERM=dumb e2e_start "$E2E_WORK" "$BIN_DIR/activ_lv"
e2e_wait_screen "EXIT=1 TTY=sane" 5
e2e_row 1 | grep -qxF "activ_lv : type de terminal inconnu : dumb" ||
  e2e_fail "TERM=dumb: not the unknown-terminal message"
[ "$(e2e_screen | grep -c .)" = 2 ] || e2e_fail "TERM=dumb: something else was drawn"
echo "plain terminals: all checks passed"
