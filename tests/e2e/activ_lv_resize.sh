#!/usr/bin/env bash
# A terminal smaller than 80 x 25: the exercise program shows the resize
# message instead of a broken screen, and its menu comes back whole once the
# window is big enough, at start-up and while it runs.
# Usage: activ_lv_resize.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux

message="Agrandissez la fenêtre"
e2e_make_work
e2e_class_dir "$E2E_WORK"
# An earlier run's hand-off file (entry flag 2): the menu comes without the advice box.
printf '0,1,1,0,0,2,1,"CM1.LVE"\r\n' >"$E2E_WORK/point_lv.dat"

menu_is_whole() {
  e2e_wait_row 3 "ACTIVITES de LIVRALO" 3
  e2e_wait_row 19 "Ponctuer" 3
  e2e_expect_at 3 31 "ACTIVITES de LIVRALO"
  e2e_expect_at 9 26 "Lire"
  e2e_expect_at 13 44 "Repérer"
  e2e_expect_at 20 23 "─────────────────┴──────────────────"
  e2e_screen | grep -qF "$message" && e2e_fail "the resize message stayed on the screen"
  [ "$(e2e_sgr_at "$1" "$2")" = "31;47" ] || e2e_fail "highlight not on the bar at $1,$2"
}

# Started in a window too small: the message, then the menu once it is big enough.
E2E_COLS=70 E2E_ROWS=20 e2e_start "$E2E_WORK" "$BIN_DIR/activ_lv"
e2e_wait_screen "$message" 5
e2e_screen | grep -qF "ACTIVITES" && e2e_fail "the menu was drawn in a window too small"
e2e_tmux resize-window -x 80 -y 25
menu_is_whole 9 26

# Shrunk while at the menu: the message; a key typed meanwhile does nothing;
# grown back: the same menu, highlight where it was.
e2e_keys Down
sleep 0.1
e2e_tmux resize-window -x 80 -y 24
e2e_wait_screen "$message" 3
e2e_keys Down
sleep 0.2
e2e_tmux resize-window -x 100 -y 30
menu_is_whole 11 26
# Still working: Down moves on from item 2.
e2e_keys Down
end=$(($(e2e_ms) + 2000))
until [ "$(e2e_sgr_at 13 26)" = "31;47" ]; do
  (($(e2e_ms) < end)) || e2e_fail "Down did nothing after the resize"
  sleep 0.02
done
echo "resize: all checks passed"
