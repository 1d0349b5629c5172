#!/usr/bin/env bash
# CPU used by activ_lv waiting at its activity menu for 10 s of real time, in
# tmux (goal: under 1 % of a core). Prints the figure.
# Usage: idle_cpu.sh BIN_DIR
set -uo pipefail
BIN_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/../tests/e2e/tmux_helpers.bash"
e2e_require_tmux
e2e_make_work
e2e_class_dir "$E2E_WORK"
# An earlier run's hand-off file (entry flag 2): the menu comes without the advice box.
printf '0,1,1,0,0,2,1,"CM1.LVE"\r\n' >"$E2E_WORK/point_lv.dat"
e2e_start "$E2E_WORK" "$BIN_DIR/activ_lv"
e2e_wait_row 19 "Ponctuer" 5
pid=$(e2e_pid)

# CPU time of the process in nanoseconds (scheduler statistics, else clock ticks).
cpu_ns() {
  if [ -r "/proc/$pid/schedstat" ]; then
    read -r ns _ <"/proc/$pid/schedstat"
    echo "$ns"
  else
    local f
    read -ra f <"/proc/$pid/stat"
    echo $(((f[13] + f[14]) * 1000000000 / $(getconf CLK_TCK)))
  fi
}
sleep 0.5
c0=$(cpu_ns)
t0=$(date +%s%N)
sleep 10
c1=$(cpu_ns)
t1=$(date +%s%N)
awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN {
  printf "activ_lv idle at its menu: %.3f ms of CPU in %.1f s -> %.4f %% of a core (goal < 1 %%)\n",
         c / 1e6, t / 1e9, 100 * c / t }'
