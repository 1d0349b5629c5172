#!/usr/bin/env bash
# "Importer" as a teacher plays it, in a real terminal under a UTF-8 locale and
# under LANG=C: the chooser opens on the home folder, a folder whose name has
# an accent is entered, a fable whose title is one character too long and
# which has six paragraphs opens in the editor with the limit's message; the
# title is shortened, two paragraphs are joined, and the text is saved. A path
# typed with ~ leads to a folder; a file whose name is not UTF-8 is listed with
# a substitute and opens.
# Usage: gestion_import_chooser.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux
[ -x "$BIN_DIR/make_demo" ] || e2e_fail "make_demo was not built in $BIN_DIR"
[ -x "$BIN_DIR/gestion" ] || e2e_fail "gestion was not built in $BIN_DIR"
e2e_make_work

home="$E2E_WORK/home"
mkdir -p "$home/Fables été" "$home/.cache"
{
  echo "Le Corbeau et le Renard"
  echo "Maître Corbeau, sur un arbre perché, tenait en son bec un fromage. Maître Renard, par l'odeur alléché, lui tint à peu près ce langage."
  echo "Sans mentir, si votre ramage se rapporte à votre plumage, vous êtes le Phénix des hôtes de ces bois."
  echo "A ces mots le Corbeau ne se sent pas de joie ; et pour montrer sa belle voix, il ouvre un large bec."
  echo "Le Renard s'en saisit, et dit : « Mon bon Monsieur, apprenez que tout flatteur vit aux dépens de celui qui l'écoute. »"
  echo "Cette leçon vaut bien un fromage, sans doute."
  echo "Le Corbeau, honteux et confus, jura, mais un peu tard, qu'on ne l'y prendrait plus."
} >"$home/Fables été/corbeau.txt"
printf 'La mer\nLes enfants jouent sur la plage avec leurs seaux et leurs pelles tout le jour.\n' \
  >"$home/"$'mer \xe9t\xe9.txt'
echo "pas un texte" >"$home/notes.pdf"

for lang in C.UTF-8 C; do
  rm -rf "$E2E_WORK/data"
  "$BIN_DIR/make_demo" "$E2E_WORK/data" >/dev/null || e2e_fail "make_demo"
  E2E_LANG=$lang e2e_start "$E2E_WORK/data" env HOME="$home" "$BIN_DIR/gestion"
  e2e_wait_screen "Supprimer" 10
  e2e_move Down
  e2e_keys Enter
  e2e_wait_row 4 "Dossier : $home" 10
  e2e_wait_row 7 "Fables"
  e2e_wait_row 8 "mer ?t?.txt"
  e2e_screen | grep -q "notes.pdf" && e2e_fail "$lang: a .pdf is listed"
  e2e_screen | grep -q "\.cache" && e2e_fail "$lang: a hidden folder is listed"
  e2e_keys Enter # the folder, highlighted first
  e2e_wait_row 7 "corbeau.txt"
  e2e_keys Enter
  e2e_wait_row 4 "Titre : Le Corbeau et le Renard"
  e2e_wait_row 22 "Le titre a 23 caract"
  e2e_wait_row 5 "Lecture du fichier : UTF-8."
  e2e_keys End BSpace Tab
  e2e_wait_row 22 "Le texte a 6 paragraphes : un texte en a 5 au plus."
  # Paragraph 6 joined to paragraph 5 with Backspace at its start.
  row=$(e2e_screen | grep -n "^6\.  Le Corbeau, honteux" | cut -d: -f1)
  [ -n "$row" ] || e2e_fail "$lang: paragraph 6 is not on the screen"
  e2e_click "$row" 5
  e2e_keys BSpace Space Tab
  e2e_wait_row 23 "Enregistrer ce texte" 10
  e2e_keys Enter
  e2e_wait_screen "Texte 4 import" 10
  e2e_wait_row 10 "4  Le Corbeau et le Renar "
  # The file saved: five paragraphs, the last two joined.
  grep -q "sans doute. Le Corbeau, honteux" "$E2E_WORK/data/classes/CM1.TXT" ||
    e2e_fail "$lang: the joined paragraph is not saved"

  # A path typed from home with ~, then the file whose name is not UTF-8.
  e2e_move Down
  e2e_keys Enter
  e2e_wait_row 4 "Dossier : $home"
  e2e_keys F3
  e2e_wait_row 4 "Dossier : $E2E_WORK/data"
  e2e_text "~"
  e2e_wait_row 19 "Nom ou chemin : ~"
  e2e_keys Enter
  e2e_wait_row 4 "Dossier : $home"
  e2e_keys Down Enter
  e2e_wait_row 4 "Titre : La mer"
  e2e_keys Escape
  e2e_wait_screen "Supprimer"
  e2e_tmux kill-server
  sleep 0.5
done
echo "ok"
