#!/usr/bin/env bash
# The exercise program's activity menu in a real terminal (tmux): texts at
# their places, frame glyphs and accented letters, the highlight moved by an
# arrow key and by clicks, Escape answered at once.
# Usage: activ_lv_menu.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux

e2e_make_work
e2e_class_dir "$E2E_WORK"
e2e_start "$E2E_WORK" "$BIN_DIR/activ_lv"

# The text has not been read: the advice box comes first; Enter goes on.
e2e_wait_row 12 "commence par l'activité « LIRE »"
e2e_row 9 | grep -qF "Un conseil :" || e2e_fail "advice box without its heading"
e2e_keys Enter

# --- The menu: heading, class and text, the twelve names, the frame.
e2e_wait_row 3 "ACTIVITES de LIVRALO"
e2e_wait_row 19 "Ponctuer"
e2e_expect_at 3 31 "ACTIVITES de LIVRALO"
e2e_row 5 | grep -qF "CM1" || e2e_fail "class name missing on row 5"
e2e_row 6 | grep -qF "La forêt - texte" || e2e_fail "text title missing on row 6"
left=(Lire Recopier Ecrire Séparer Recoller Deviner)
right=(Compter Chercher Repérer Trouver Reconstituer Ponctuer)
for i in 0 1 2 3 4 5; do
  row=$((9 + 2 * i))
  e2e_expect_at "$row" 26 "${left[i]}"
  e2e_expect_at "$row" 44 "${right[i]}"
  e2e_expect_at "$row" 40 "│"
done
e2e_expect_at 8 23 "─────────────────┬──────────────────"
e2e_expect_at 10 23 "─────────────────┼──────────────────"
e2e_expect_at 20 23 "─────────────────┴──────────────────"
e2e_expect_at 22 33 "↑ ↓ ← → puis ◄─┘"
e2e_row 23 | grep -qF "[Echap] = Fin" || e2e_fail "Escape legend missing on row 23"

# Colours: the highlighted bar is red on grey, the others white on red.
highlight="31;47"
plain="97;41"
bar_is() {  # bar_is ROW COL WANT WHAT
  local got
  got=$(e2e_sgr_at "$1" "$2")
  [ "$got" = "$3" ] || e2e_fail "$4: bar at $1,$2 is $got, want $3"
}
wait_bar() {  # wait_bar ROW COL WANT WHAT: the bar gets those colours within 2 s
  local end=$(($(e2e_ms) + 2000))
  while [ "$(e2e_sgr_at "$1" "$2")" != "$3" ]; do
    (($(e2e_ms) < end)) || bar_is "$@"
    sleep 0.02
  done
}
bar_is 9 26 "$highlight" "item 1 at start"
bar_is 11 26 "$plain" "item 2 at start"
bar_is 9 44 "$plain" "item 7 at start"

# --- Down moves the highlight to item 2.
e2e_keys Down
wait_bar 11 26 "$highlight" "item 2 after Down"
bar_is 9 26 "$plain" "item 1 after Down"

# --- A click on the down arrow of the legend (row 22, column 35) acts as Down.
e2e_click 22 35
wait_bar 13 26 "$highlight" "item 3 after a click on the down arrow"
bar_is 11 26 "$plain" "item 2 after a click on the down arrow"

# Right, then Up: item 9 then item 8 (right column).
e2e_keys Right
wait_bar 13 44 "$highlight" "item 9 after Right"
e2e_keys Up
wait_bar 11 44 "$highlight" "item 8 after Up"
bar_is 13 44 "$plain" "item 9 after Up"

# --- Escape is answered at once: the quit question on row 23.
t0=$(e2e_ms)
e2e_keys Escape
e2e_wait_row 23 "Quitter" 2
elapsed=$(($(e2e_ms) - t0))
((elapsed < 500)) || e2e_fail "the quit question took ${elapsed} ms after Escape"
e2e_expect_at 23 30 "Quitter"
e2e_wait_row 23 "[O]ui ou [N]on ?" 2
# "N" goes back to the menu (through the advice box again, the text being
# still unread), highlight on item 1 again.
e2e_text "n"
e2e_wait_row 12 "commence par l'activité « LIRE »" 3
e2e_keys Enter
e2e_wait_row 23 "[Echap] = Fin" 3
wait_bar 9 26 "$highlight" "item 1 after the menu came back"

# Alt with a letter comes as Escape and the letter at once: one key, never the
# Escape that would ask to quit (and Alt+O would then answer it).
e2e_keys M-o
sleep 0.5
e2e_row 23 | grep -qF "[Echap] = Fin" || e2e_fail "Alt+O was taken as Escape and O"
e2e_keys Down
wait_bar 11 26 "$highlight" "item 2 after Alt+O and Down"
e2e_keys Up
wait_bar 9 26 "$highlight" "item 1 after Up"

# --- A click on an item highlights it (then chooses it, after a pause).
e2e_click 15 48
wait_bar 15 44 "$highlight" "item 10 after a click on it"
bar_is 9 26 "$plain" "item 1 after a click on item 10"
echo "activity menu: all checks passed"
