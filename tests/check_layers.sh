#!/usr/bin/env bash
# Checks every `#include "..."` of the source folders against the layer table of
# ARCHITECTURE.md: a file may include the headers of its own row's library and of
# the libraries in its "may include" cell ("all": anything). Prints each wrong-way
# include as FILE:LINE: #include "..." and fails.
# Usage: check_layers.sh SOURCE_DIR
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

# One rule per line: REGEX<TAB>LIBRARY<TAB>MAY-INCLUDE. A folder row covers the
# folder and its subfolders; a file pattern (`platform/terminal_backend*`)
# covers those files.
rules() {
  local folder lib uses
  while IFS=$'\t' read -r folder lib uses; do
    [ "$lib" = - ] && lib=$folder
    folder=${folder//./\\.}
    printf '^%s\t%s\t%s\n' "${folder//\*/[^/]*}" "$lib" "$uses"
  done < <(awk -F'|' '
    /^\| folder \|/ { table = 1; next }
    table && !/^\|/ { exit }
    table && /^\| `/ {
      lib = $3; gsub(/[` ]/, "", lib); if (lib == "") lib = "-"
      uses = $4; gsub(/`/, "", uses); gsub(/^ +| +$/, "", uses)
      n = split($2, cells, ",")
      for (i = 1; i <= n; i++) {
        folder = cells[i]; sub(/^[^`]*`/, "", folder); sub(/`.*$/, "", folder)
        print folder "\t" lib "\t" uses
      }
    }' ARCHITECTURE.md)
}

table=$(rules)
[ -n "$table" ] || { echo "no layer table found in $root/ARCHITECTURE.md" >&2; exit 1; }
folders=$(cut -f1 <<<"$table" | sed 's/^\^//; s#/.*##' | sort -u)

# shellcheck disable=SC2086
find $folders \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  awk -v table="$table" '
    BEGIN {
      n = split(table, lines, "\n")
      for (i = 1; i <= n; i++) {
        split(lines[i], f, "\t")
        re[i] = f[1]; lib[i] = f[2]; uses[i] = " " f[3] " "
      }
    }
    # The most specific rule for a path (the longest pattern that matches it).
    function row(path,   i, best) {
      best = 0
      for (i = 1; i <= n; i++)
        if (path ~ re[i] && (best == 0 || length(re[i]) > length(re[best]))) best = i
      return best
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      text = substr(rest, length(line) + 2)
      target = text; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
      from = row(file); to = row(target)
      if (from == 0 || uses[from] ~ / all /) next
      if (to != 0 && (lib[to] == lib[from] || index(uses[from], " " lib[to] " "))) next
      printf "%s:%s: %s (%s may not include %s)\n", file, line, text, lib[from],
             to ? lib[to] : "a file outside the layer table"
      bad = 1
    }
    END { exit bad }'
echo "layers: every include follows ARCHITECTURE.md"
