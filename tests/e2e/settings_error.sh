#!/usr/bin/env bash
# A settings file that cannot be read (here a directory in its place) stops
# each program on its own error screen with a clear message, where it once
# stopped the program before any screen with an English message; Escape ends.
# Usage: settings_error.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux

e2e_make_work
e2e_class_dir "$E2E_WORK"
mkdir "$E2E_WORK/livralo.ini"
for program in menu eleve_lv activ_lv; do
  e2e_tmux kill-server >/dev/null 2>&1
  E2E_SOCKET="lv-$$-$program"  # a server of its own for each program
  e2e_start "$E2E_WORK" "$BIN_DIR/$program"
  e2e_wait_row 12 "Fichier livralo.ini illisible ou abîmé"
  e2e_row 10 | grep -qF "ATTENTION" || e2e_fail "$program: no error screen"
  e2e_keys Escape
  e2e_wait_screen "EXIT=0"
done
echo "settings error: all checks passed"
