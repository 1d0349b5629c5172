#!/usr/bin/env bash
# `lv_report` on a class whose deletion journal is damaged (lengths that wrap
# round to the bytes that follow): the journal is moved aside as
# NAME.LVE.jnl.BAD and named, nothing is replaced, and the report is printed.
# Usage: lv_report_damaged_journal.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_programs "$BIN_DIR" lv_report make_demo
e2e_make_work
"$BIN_DIR/make_demo" "$E2E_WORK" >/dev/null || e2e_fail "make_demo"
cd "$E2E_WORK" || exit 1
cp classes/CM1.LVE roster.before
cp classes/CM1.TXT texts.before
printf 'LIVRALO-DELETE 1 0 9223372036854775807 9223372036854775807 2 4\nABCD' >classes/CM1.LVE.jnl

LANG=C.UTF-8 "$BIN_DIR/lv_report" CM1 >out.txt 2>err.txt
status=$?
[ "$status" -eq 0 ] || { cat err.txt; echo "FAIL: lv_report ended with $status"; exit 1; }
grep -q "classes/CM1.LVE.jnl.BAD" err.txt || { cat err.txt; echo "FAIL: the file is not named"; exit 1; }
[ "$(wc -l <err.txt)" -eq 1 ] || { cat err.txt; echo "FAIL: more than one line"; exit 1; }
[ ! -e classes/CM1.LVE.jnl ] || { echo "FAIL: the journal is still in place"; exit 1; }
[ -f classes/CM1.LVE.jnl.BAD ] || { echo "FAIL: no CM1.LVE.jnl.BAD"; exit 1; }
cmp -s classes/CM1.LVE roster.before || { echo "FAIL: the roster changed"; exit 1; }
cmp -s classes/CM1.TXT texts.before || { echo "FAIL: the texts changed"; exit 1; }
grep -q "MARTIN" out.txt || { cat out.txt; echo "FAIL: no report"; exit 1; }
echo "ok"
