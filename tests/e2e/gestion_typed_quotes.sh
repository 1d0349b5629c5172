#!/usr/bin/env bash
# Text pasted or typed from a word processor into the text editor: the
# typographic apostrophe and quotes, œ, the ellipsis, dashes and no-break
# spaces, which the code page lacks, arrive spelt plainly (as an imported file
# has them), under a UTF-8 locale and under LANG=C; none is dropped.
# Usage: gestion_typed_quotes.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux
[ -x "$BIN_DIR/make_demo" ] || e2e_fail "make_demo was not built in $BIN_DIR"
e2e_make_work
"$BIN_DIR/make_demo" "$E2E_WORK" >/dev/null || e2e_fail "make_demo"

for lang in C.UTF-8 C; do
  E2E_LANG=$lang e2e_start "$E2E_WORK" "$BIN_DIR/gestion"
  e2e_wait_screen "Supprimer" 10
  e2e_keys Enter # Ajouter
  e2e_wait_screen "Titre :" 10
  e2e_text "L’œuf… “ok” – fin"
  e2e_keys Enter
  e2e_text "$(printf 'Un\xc2\xa0: deux')"
  e2e_wait_row 4 "Titre : L'oeuf... \"ok\" - fin"
  e2e_wait_row 6 "1.  Un : deux"
  e2e_tmux kill-server
  sleep 0.5
done
echo "ok"
