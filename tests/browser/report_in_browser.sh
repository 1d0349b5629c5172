#!/usr/bin/env bash
# The HTML class report in a real browser: a class of 39 pupils and 10 texts with
# a year of history is written as a page, which headless chromium renders to a
# PNG and to an A4 PDF. Checked: the page's structure as the browser reads it,
# the grade colours as printed, nothing past the right margin, a page per text
# grid and no pupil's charts cut across two pages.
# Usage: report_in_browser.sh BIN_DIR   (LV_REPORT_KEEP=DIR keeps the pictures)
# Exits 77 (skipped) without chromium or poppler-utils.
set -euo pipefail

bin=$(cd "$1" && pwd)
for tool in chromium pdfinfo pdftotext pdftoppm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() {
  echo "FAIL: $*" >&2
  fails=$((fails + 1))
}

"$bin/make_report_class" "$work"
(cd "$work" && "$bin/lv_report" CE2 --html "$work/ce2.html" >/dev/null)
page=$work/ce2.html

# The browser: headless, no network of its own, a fresh profile; as root it
# cannot use its sandbox.
browser() {
  local flags=(--headless --disable-gpu --disable-quic --no-first-run
    --disable-background-networking --disable-component-update --disable-sync
    --user-data-dir="$work/profile-$1")
  shift
  if [ "$(id -u)" -eq 0 ]; then flags+=(--no-sandbox); fi
  timeout 120 chromium "${flags[@]}" "$@" 2>>"$work/chromium.log"
}

# --- The file itself: self-contained, nothing to fetch, nothing to run.
grep -qi '<script' "$page" && fail "the page holds a script"
grep -Eqi '(src|href)=' "$page" && fail "the page refers to another file"
grep -Eo 'https?://[^"]*' "$page" | grep -vqx 'http://www.w3.org/2000/svg' &&
  fail "the page names an address other than the SVG namespace"

# --- The page as the browser reads it.
browser dom --dump-dom "file://$page" >"$work/dom.html"
count() { grep -o "$1" "$work/dom.html" | wc -l; }
[ "$(count '<table class="grille">')" -eq 10 ] || fail "not one grid per text"
# 39 pupils and the activities' averages in each grid.
[ "$(count '<tr><td class="eleve">')" -eq $((40 * 10)) ] || fail "not 39 pupil rows per grid"
[ "$(count '<section class="eleve">')" -eq 39 ] || fail "not one section per pupil"
[ "$(count '<figure class="graphe">')" -gt 39 ] || fail "too few charts"
[ "$(count '<svg ')" -eq "$(count '<figure class="graphe">')" ] || fail "a chart without its SVG"
# A cell: its grade letter, its mark, the letter as its class.
for cell in '<td class="A">A <small>10</small></td>' '<td class="B">B <small>7</small></td>' \
  '<td class="C">C <small>5</small></td>' '<td class="D">D <small>0</small></td>'; do
  grep -qF "$cell" "$work/dom.html" || fail "no cell $cell"
done
grep -q '<td class="A">[^A]' "$work/dom.html" && fail "a cell of class A shows another letter"
# A title made of markup stays text; accented names are read as UTF-8.
grep -qF 'Texte 3 : « Le &lt;b&gt;petit&lt;/b&gt; jardin &amp; "nous" »' "$work/dom.html" ||
  fail "the third text's title is not escaped"
grep -q '<b>petit' "$work/dom.html" && fail "a title became markup"
grep -qF '<h2>DUBOIS Chloé</h2>' "$work/dom.html" || fail "no section for DUBOIS Chloé"
grep -qF '3 exercices entre le ' "$work/dom.html" || fail "the gap in BERNARD Tom's history is not said"

# --- A picture of the screen, and the printed pages.
browser png --screenshot="$work/ce2.png" --window-size=900,1400 --hide-scrollbars \
  "file://$page" >/dev/null
[ "$(head -c 8 "$work/ce2.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "no PNG picture"
browser pdf --no-pdf-header-footer --print-to-pdf="$work/ce2.pdf" "file://$page" >/dev/null
pages=$(pdfinfo "$work/ce2.pdf" | awk '/^Pages:/ { print $2 }')
pdfinfo "$work/ce2.pdf" | grep -q 'Page size:.*(A4)' || fail "not A4"
# Ten grid pages, then the 39 pupils two to a page.
[ "$pages" -eq $((10 + 20)) ] || fail "$pages pages printed, 30 expected"

pdftotext -layout "$work/ce2.pdf" "$work/ce2.txt"
# One page per text grid: text t and its averages row are on page t.
for t in $(seq 1 10); do
  text=$(pdftotext -f "$t" -l "$t" -layout "$work/ce2.pdf" -)
  grep -q "Texte $t : " <<<"$text" || fail "page $t is not text $t's grid"
  grep -q "Moyenne de l'activité" <<<"$text" || fail "text $t's grid goes on past its page"
  [ "$(grep -c 'Texte [0-9]* : ' <<<"$text")" -eq 1 ] || fail "page $t holds two grids"
done

# Nothing past the right margin (12 mm, 34 points) on any page; no pupil's charts
# begin on one page and go on to the next: every page of pupils starts with the
# name of one of them (or the heading of the pupils' part).
pdftotext -bbox "$work/ce2.pdf" "$work/bbox.html"
awk -v pages="$pages" '
  /<page / { match($0, /width="[0-9.]+"/); w = substr($0, RSTART + 7, RLENGTH - 8) + 0; p++; first = 1 }
  /<word / {
    match($0, /xMax="[0-9.]+"/); x = substr($0, RSTART + 6, RLENGTH - 7) + 0
    if (x > w - 34 + 0.5) { printf "page %d: a word ends at %.1f of %.1f points\n", p, x, w; bad = 1 }
    if (first && p > 10) {
      first = 0
      word = $0; sub(/.*">/, "", word); sub(/<\/word>.*/, "", word)
      if (word !~ /^[A-Z]+$/ && word != "Les") { printf "page %d starts with \"%s\"\n", p, word; bad = 1 }
    }
  }
  END { exit bad }' "$work/bbox.html" || fail "words past the right margin or a pupil cut"

# The grade colours as printed: page 1 rendered, each colour of the legend found.
pdftoppm -r 40 -f 1 -l 1 "$work/ce2.pdf" "$work/page"
ppm=$(ls "$work"/page*.ppm)
# A PPM file: three header lines ("P6", width and height, 255), then RGB bytes.
pixels() { tail -c +$(($(head -3 "$1" | wc -c) + 1)) "$1" | od -An -v -tu1 -w3; }
colours=$(pixels "$ppm" | sort | uniq -c)
for rgb in "155 231 155" "46 157 58" "245 228 58" "226 59 53"; do
  n=$(awk -v c="$rgb" '{ k = $2 " " $3 " " $4 } k == c { print $1 }' <<<"$colours")
  [ "${n:-0}" -gt 50 ] || fail "colour $rgb hardly printed (${n:-0} pixels)"
done
# The right margin is white: the page is 331 pixels wide at 40 dpi, the margin 19.
width=$(sed -n 2p "$ppm" | awk '{ print $1 }')
pixels "$ppm" |
  awk -v w="$width" '{ x = (NR - 1) % w } x >= w - 18 && ($1 < 250 || $2 < 250 || $3 < 250) { bad = 1 }
                     END { exit bad }' || fail "ink in the right margin"

if [ -n "${LV_REPORT_KEEP:-}" ]; then
  mkdir -p "$LV_REPORT_KEEP"
  cp "$work/ce2.html" "$work/ce2.png" "$work/ce2.pdf" "$LV_REPORT_KEEP/"
fi
[ "$fails" -eq 0 ] || exit 1
echo "ok: $pages pages"
