#!/usr/bin/env bash
# Checks every #include "folder/..." of the layered folders against
# layers.txt: a file may include its own folder's headers and those of the
# folders its row names, nothing else of the tree. Names each include that
# breaks the table and exits 1; prints nothing and exits 0 when all keep it.
set -u
cd "$(dirname "$0")/.." || exit 2

table=$(grep -v '^[[:space:]]*#' layers.txt | grep -v '^[[:space:]]*$')
folders=$(awk '{print $1}' <<<"$table")
topLevel=$(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%f\n')

# shellcheck disable=SC2086
awk -v table="$table" -v top="$topLevel" '
BEGIN {
    n = split(table, rows, "\n")
    for (i = 1; i <= n; i++) {
        m = split(rows[i], words, /[[:space:]]+/)
        folder[words[1]] = 1
        for (j = 2; j <= m; j++) allowed[words[1] SUBSEP words[j]] = 1
    }
    split(top, dirs, "\n")
    for (i in dirs) topDir[dirs[i]] = 1
}
# The layer a path lies in: its longest leading folder with a row.
function layerOf(path,    best, f) {
    best = ""
    for (f in folder)
        if (index(path, f "/") == 1 && length(f) > length(best)) best = f
    return best
}
FNR == 1 { own = layerOf(FILENAME) }
/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
    path = $0
    sub(/^[^"]*"/, "", path)
    sub(/".*/, "", path)
    if (index(path, "/") == 0) next
    first = path
    sub(/\/.*/, "", first)
    target = layerOf(path)
    if (target == "") {
        if (first in topDir) {
            printf "%s:%d: %s includes %s, which no layer holds\n", FILENAME, FNR, own, path
            bad = 1
        }
        next
    }
    if (target != own && !((own SUBSEP target) in allowed)) {
        printf "%s:%d: %s may not include %s\n", FILENAME, FNR, own, path
        bad = 1
    }
}
END { exit bad }
' $(find $folders -type f \( -name '*.cpp' -o -name '*.h' \) | sort -u)
