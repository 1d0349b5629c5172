#!/usr/bin/env bash
# The install as a distribution builds it (prefix /usr), as a person installs
# it (/usr/local) and moved elsewhere after the install: each is put into a
# scratch root with DESTDIR and `livralo` started from there, which must find
# the programs and show the launcher. The five program names are links to one
# program file.
# Usage: installed_prefixes.sh BIN_DIR SOURCE_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
BUILD_DIR=$(dirname "$BIN_DIR")
source "$(dirname "$0")/tmux_helpers.bash"
e2e_require_tmux
e2e_make_work

# The launcher started by an installed livralo, in a data directory with a class.
check_start() {
  local livralo=$1 label=$2
  [ -x "$livralo" ] || e2e_fail "$label: no livralo at $livralo"
  e2e_tmux kill-server >/dev/null 2>&1
  rm -rf "$E2E_WORK/data"
  e2e_class_dir "$E2E_WORK/data"
  e2e_start "$E2E_WORK" "$livralo" --data "$E2E_WORK/data"
  e2e_wait_row 5 "Classe CM1" 10 || e2e_fail "$label: the launcher did not start"
}

for prefix in /usr /usr/local; do
  root="$E2E_WORK/root$(tr / _ <<<"$prefix")"
  DESTDIR="$root" cmake --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
    { cat "$E2E_WORK/install.log"; e2e_fail "install with prefix $prefix"; }
  programs="$root$prefix/lib/livralo"
  [ -f "$programs/lv_programmes" ] && [ ! -L "$programs/lv_programmes" ] ||
    e2e_fail "$prefix: no program file in lib/livralo"
  for name in menu eleve_lv activ_lv copie_lv gestion; do
    [ "$(readlink "$programs/$name")" = lv_programmes ] || e2e_fail "$prefix: $name is not a link"
  done
  check_start "$root$prefix/bin/livralo" "prefix $prefix"
done

# The /usr/local install moved to another place whole still starts.
mkdir -p "$E2E_WORK/elsewhere"
mv "$E2E_WORK/root_usr_local/usr/local" "$E2E_WORK/elsewhere/opt"
check_start "$E2E_WORK/elsewhere/opt/bin/livralo" "moved install"
echo "ok"
