#!/usr/bin/env bash
# The teacher's command `livralo`: --help, --version, a data directory that is
# not one, and a first start in an empty directory, which offers to create the
# first class and then shows it in the launcher.
# Usage: livralo_command.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
[ -x "$BIN_DIR/livralo" ] || e2e_fail "livralo was not built in $BIN_DIR"

help=$("$BIN_DIR/livralo" --help 2>/dev/null) || e2e_fail "--help is not status 0"
grep -q "^Usage : livralo" <<<"$help" || e2e_fail "--help is not on standard output in French"
"$BIN_DIR/livralo" --version | grep -qE '^livralo [0-9]+\.[0-9]+' || e2e_fail "--version"
"$BIN_DIR/livralo" --data /nonexistent/dir 2>/dev/null && e2e_fail "a missing directory was taken"
"$BIN_DIR/livralo" --bad 2>/dev/null
[ $? -eq 2 ] || e2e_fail "an unknown option is a usage error"
out=$(LC_ALL=C.UTF-8 "$BIN_DIR/livralo" --bad 2>&1)
grep -qF "option inconnue « --bad »" <<<"$out" || e2e_fail "unknown option message: $out"
out=$("$BIN_DIR/livralo" --data /nonexistent/dir 2>&1)
grep -qF "/nonexistent/dir n'est pas un dossier" <<<"$out" || e2e_fail "missing directory: $out"

# The one program file refuses a name that is not one of the five.
ln -s "$BIN_DIR/lv_programmes" "${TMPDIR:-/tmp}/lv-other-$$"
out=$("${TMPDIR:-/tmp}/lv-other-$$" 2>&1)
status=$?
rm -f "${TMPDIR:-/tmp}/lv-other-$$"
[ $status -eq 2 ] || e2e_fail "another name is not refused (status $status)"
grep -qF "n'est pas un programme de Livralo" <<<"$out" || e2e_fail "another name: $out"

e2e_require_tmux
e2e_make_work
mkdir -p "$E2E_WORK/empty"
e2e_start "$E2E_WORK" env LIVRALO_DATA="$E2E_WORK/empty" "$BIN_DIR/livralo"
e2e_wait_screen "Nom de la première classe"
e2e_text "ce1"
e2e_keys Enter
e2e_wait_row 5 "Classe CE1"
[ -f "$E2E_WORK/empty/classes/CE1.TXT" ] || e2e_fail "CE1.TXT was not created"
[ -f "$E2E_WORK/empty/classes/CE1.LVE" ] || e2e_fail "CE1.LVE was not created"

# Without a UTF-8 locale (LANG=C) the question is in plain letters, as the
# launcher's screens are.
e2e_tmux kill-server
E2E_SOCKET="lv-$$-plain"
mkdir -p "$E2E_WORK/plain"
E2E_LANG=C e2e_start "$E2E_WORK" env LIVRALO_DATA="$E2E_WORK/plain" "$BIN_DIR/livralo"
e2e_wait_screen "Nom de la premiere classe (1 a 8 lettres ou chiffres, Entree pour passer)"
e2e_keys Enter
e2e_wait_screen "Aucune classe : creez-en une" 10

# --eleves: the pupil program on the school's class (CM1, though CE1 comes
# first), the data directory of an icon's start from the school's setting.
e2e_tmux kill-server
E2E_SOCKET="lv-$$-pupils"  # a server of its own: the last one may still be going
"$BIN_DIR/make_demo" "$E2E_WORK/school" >/dev/null || e2e_fail "make_demo"
rm -f "$E2E_WORK/school/point_lv.dat"
cp "$E2E_WORK/empty/classes/CE1.LVE" "$E2E_WORK/empty/classes/CE1.TXT" "$E2E_WORK/school/classes/"
printf 'dossier=%s\nclasse=cm1\n' "$E2E_WORK/school" >"$E2E_WORK/livralo.conf"
e2e_start / env LIVRALO_CONF="$E2E_WORK/livralo.conf" "$BIN_DIR/livralo" --icone --eleves
e2e_wait_row 2 "LIVRALO - CM1"
e2e_wait_screen "MARTIN Léa"

# A damaged school setting: said in French, kept on screen until Enter, as the
# window of an icon would otherwise close at once.
e2e_tmux kill-server
E2E_SOCKET="lv-$$-damaged"
printf 'classe=../x\n' >"$E2E_WORK/livralo.conf"
e2e_start / env LIVRALO_CONF="$E2E_WORK/livralo.conf" "$BIN_DIR/livralo" --icone
e2e_wait_screen "livralo.conf est illisible ou endommagé"
e2e_wait_screen "Appuyez sur Entrée pour fermer cette fenêtre."
e2e_screen | grep -q "EXIT=" && e2e_fail "the message did not wait for Enter"
e2e_keys Enter
e2e_wait_screen "EXIT=1"
echo "ok"
