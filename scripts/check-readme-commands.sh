#!/usr/bin/env bash
# Runs the README's three commands (the demo, the tests, the build line) on a fresh
# clone in README order, and on another in reverse order; fails when one fails.
# The demo ends by starting the launcher: it runs in a tmux pane and counts as
# working once the launcher's screen is up. Takes minutes (three builds per clone);
# CMAKE_BUILD_PARALLEL_LEVEL and OMP_NUM_THREADS (read by nproc) limit the jobs.
# Usage: scripts/check-readme-commands.sh [COMMIT, default HEAD] [readme|reverse, default both]
# On a failure the clones and their logs stay in /tmp/lv-readme.*.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$src" rev-parse "${1:-HEAD}")
orders=${2:-readme reverse}
work=$(mktemp -d /tmp/lv-readme.XXXXXX)
socket="lv-readme-$$"
cleanup() {
  local status=$?
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "clones and logs kept in $work"; fi
}
trap cleanup EXIT

step() { echo "== $1: $2"; }

demo_command() {  # demo_command CLONE
  local clone=$1 pane
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "cd '$clone' && LIVRALO_DEMO_DIR='$clone.demo' TERM=xterm-256color LANG=C.UTF-8 scripts/run-demo.sh; echo EXIT=\$?; sleep 600"
  local end=$((SECONDS + 1800))
  while :; do
    pane=$(tmux -L "$socket" capture-pane -p)
    if grep -qF "Lecture : travail des élèves" <<<"$pane"; then break; fi
    if grep -q "^EXIT=" <<<"$pane" || ((SECONDS > end)); then
      echo "$pane"
      echo "FAIL: scripts/run-demo.sh did not reach the launcher"
      exit 1
    fi
    sleep 1
  done
  tmux -L "$socket" kill-server
  echo "scripts/run-demo.sh: the launcher is up"
}
tests_command() { (cd "$1" && scripts/run-tests.sh >"$1.tests.log" 2>&1) ||
  { tail -40 "$1.tests.log"; echo "FAIL: scripts/run-tests.sh"; exit 1; }
  grep -E "tests passed|tests failed" "$1.tests.log"; }
build_line() { (cd "$1" && cmake -S . -B build >"$1.build.log" 2>&1 && cmake --build build >>"$1.build.log" 2>&1) ||
  { tail -40 "$1.build.log"; echo "FAIL: the build line"; exit 1; }
  ls "$1/build/bin/"{activ_lv,eleve_lv,copie_lv,menu,gestion} >/dev/null; echo "build line: the five programs are in build/bin/"; }

run_order() {  # run_order NAME COMMAND...
  local clone="$work/$1"
  shift
  git clone -q "$src" "$clone"
  git -C "$clone" checkout -q "$commit"
  local c
  for c in "$@"; do
    step "$(basename "$clone")" "$c"
    "$c" "$clone"
  done
}

for order in $orders; do
  case $order in
    readme) run_order readme-order demo_command tests_command build_line ;;
    reverse) run_order reverse-order build_line tests_command demo_command ;;
    *) echo "unknown order: $order" >&2; exit 2 ;;
  esac
done
echo "README commands: $orders order work at $commit"
