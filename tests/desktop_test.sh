#!/usr/bin/env bash
# The desktop entries as a person sees them: each entry's command, as its Exec
# line says, started under Xvfb with the build's livralo on the PATH and the
# school's setting naming a data directory with class CM1. For each, the real
# xterm window is checked: its size (80 x 25 cells of the 10 x 20 font), the
# first screen's text (xterm's own dump of its screen), and in the screenshot
# the boxes drawn whole (no line of the background between the rows of a box).
# A window started too small is resized by the programs' request. The
# screenshots stay in BUILD_DIR/desktop-shots/ to be looked at.
# Exits 77 (skipped) where Xvfb, xterm or the X tools are missing.
# Usage: desktop_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
for tool in Xvfb xterm xwininfo xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
fail() {
  echo "FAIL: $*"
  exit 1
}

work=$(mktemp -d)
shots=$build/desktop-shots
mkdir -p "$shots" "$work/home" "$work/dumps"
xvfb_pid=""
term_pid=""
cleanup() {
  [ -n "$term_pid" ] && kill "$term_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# An X server on a free display.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"

"$build/bin/make_demo" "$work/data" >/dev/null || fail "make_demo"
printf 'dossier=%s\nclasse=CM1\n' "$work/data" >"$work/livralo.conf"

# The Exec line of a desktop entry, as words.
exec_words() {
  local line
  line=$(sed -n 's/^Exec=//p' "$1")
  [ -n "$line" ] || fail "$1 has no Exec line"
  eval "EXEC=($line)"
}

# Starts the words in EXEC with a dump of the screen bound to Ctrl+F12, the
# geometry replaced when one is given.
start_entry() {
  local geometry=$1 words=("${EXEC[@]}")
  [ "${words[0]}" = xterm ] || fail "the entry does not start xterm: ${words[*]}"
  if [ -n "$geometry" ]; then
    for i in "${!words[@]}"; do
      [ "${words[$i]}" = -geometry ] && words[$((i + 1))]=$geometry
    done
  fi
  rm -f "$work"/dumps/*
  env -i PATH="$build/bin:/usr/bin:/bin" HOME="$work/home" LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    LIVRALO_CONF="$work/livralo.conf" \
    xterm -xrm "XTerm*printFileImmediate: $work/dumps/screen" \
    -xrm 'XTerm*VT100.translations: #override Ctrl<Key>F12: print-immediate()' \
    "${words[@]:1}" >"$work/xterm.log" 2>&1 &
  term_pid=$!
}

# Waits for the window titled Livralo; its id in WID.
wait_window() {
  WID=""
  for _ in $(seq 100); do
    WID=$(xdotool search --name '^Livralo$' 2>/dev/null | head -1)
    [ -n "$WID" ] && return 0
    sleep 0.1
  done
  fail "no window titled Livralo: $(cat "$work/xterm.log")"
}

size_of() { xwininfo -id "$WID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# Waits until xterm's dump of its screen holds TEXT; the dump in SCREEN.
wait_text() {
  local text=$1
  xdotool mousemove --window "$WID" 100 100 2>/dev/null
  for _ in $(seq 40); do
    rm -f "$work"/dumps/*
    xdotool key ctrl+F12 2>/dev/null
    sleep 0.25
    SCREEN=$(cat "$work"/dumps/* 2>/dev/null)
    grep -qF "$text" <<<"$SCREEN" && return 0
  done
  echo "$SCREEN"
  fail "the window never showed \"$text\""
}

# The colours of a one-pixel-wide column of the screenshot, one per line.
column_colours() {
  convert "$1" -crop "1x$4+$2+$3" +repage -depth 8 txt:- | awk 'NR > 1 {print $3}' | sort -u
}

stop_entry() {
  kill "$term_pid" 2>/dev/null
  wait "$term_pid" 2>/dev/null
  term_pid=""
  for _ in $(seq 50); do
    [ -z "$(xdotool search --name '^Livralo$' 2>/dev/null)" ] && return 0
    sleep 0.1
  done
}

# 80 x 25 cells of 10 x 20 pixels, and xterm's border of 2 on each side.
expected_size=804x504
# The pixel rows of screen row R (from 1): 2 + (R - 1) * 20 onwards.
row_top() { echo $((2 + ($1 - 1) * 20)); }

check_entry() {
  local file=$1 name=$2 first_text=$3 box_col=$4 box_row=$5
  exec_words "$source_dir/packaging/desktop/$file"
  start_entry ""
  wait_window
  wait_text "$first_text"
  [ "$(size_of)" = "$expected_size" ] || fail "$name: window $(size_of), not $expected_size"
  sleep 0.3
  import -window root "$shots/$name.png" || fail "$name: no screenshot"
  # A box from the lower half of row R to the upper half of row R + 2: one
  # colour all the way down, where a short block glyph would let the blue through.
  # (The font splits its cell a pixel or so below the middle: the column runs
  # from 2 pixels below it to 2 above the end of the upper half.)
  local x=$((2 + (box_col - 1) * 10 + 5)) y=$(($(row_top "$box_row") + 12))
  local colours
  colours=$(column_colours "$shots/$name.png" "$x" "$y" 36)
  [ "$(wc -l <<<"$colours")" -eq 1 ] || fail "$name: the box at row $box_row is not whole: $colours"
  stop_entry
}

# The teacher's entry: the launcher, its class box (rows 4 to 6, grey).
check_entry org.livralo.Livralo.desktop teacher "Lecture : travail des élèves" 30 4
grep -qF "Classe CM1" <<<"$SCREEN" || fail "teacher: not on class CM1"
grep -qF "LIVRALO" <<<"$SCREEN" || fail "teacher: no title"

# The pupils' entry: the pupil program on the school's class, its name list in a
# red box (rows 5 to 7 at its left edge).
handoff_before=$(cat "$work/data/point_lv.dat" 2>/dev/null || echo none)
check_entry org.livralo.Livralo.Eleves.desktop pupils "CHOIX DU NOM" 26 5
grep -qF "LIVRALO - CM1" <<<"$SCREEN" || fail "pupils: not on class CM1"
# The class went to the run's own hand-off: the one other computers share is untouched.
[ "$(cat "$work/data/point_lv.dat" 2>/dev/null || echo none)" = "$handoff_before" ] ||
  fail "pupils: the data directory's hand-off file was written"

# Started too small, the window is asked to take 80 x 25 and does.
exec_words "$source_dir/packaging/desktop/org.livralo.Livralo.desktop"
start_entry 60x20
wait_window
wait_text "Lecture : travail des élèves"
[ "$(size_of)" = "$expected_size" ] || fail "too small: the window stayed $(size_of)"
import -window root "$shots/resized.png"
stop_entry
echo "ok: screenshots in $shots"
