#!/usr/bin/env bash
# Every layer includes only what its row of the include table in ARCHITECTURE.md allows: what the
# libraries' links enforce for code, checked here for headers too (an include of a header-only
# part above would build without a link). The table is the rule: a file belongs to the row whose
# folder (or file) is the longest start of its path; its code may include the layers its row names,
# its tests (*_test.cpp) also those of the last column. A group row (its code cell "—") stands for
# the rows below its folder when named, and holds no code of its own.
set -euo pipefail
root=$2
cd "$root"
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' \
     platform velmora viewer converters textfilter bench fuzz tests/tools \
     --include='*.h' --include='*.cpp' |
awk -v table=ARCHITECTURE.md '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
# The row a path belongs to: the longest folder or file of a row that starts it.
function rowOf(path,    best, bestLen, p, n) {
  best = ""; bestLen = 0
  for (p in rowOfPrefix) {
    n = length(p)
    if (n > bestLen && (path == p || substr(path, 1, n + 1) == p "/")) { best = rowOfPrefix[p]; bestLen = n }
  }
  return best
}
function under(path, prefix) { return substr(path, 1, length(prefix) + 1) == prefix "/" }
# Whether a file of row `from` (test or not) may include a header of row `to`.
function allowed(from, to, isTest,    names, k, n, name, g) {
  names = may[from] (isTest ? "," testsMay[from] : "")
  n = split(names, list, ",")
  for (k = 1; k <= n; ++k) {
    name = trim(list[k])
    if (name == "") continue
    if (name == "everything" || name == to) return 1
    if (group[name])
      for (g in rowOfPrefix)
        if (rowOfPrefix[g] == to && under(g, folderOf[name])) return 1
  }
  return 0
}
BEGIN {
  inTable = 0
  while ((getline line < table) > 0) {
    if (line ~ /^## Include rules/) { inTable = 1; continue }
    if (!inTable) continue
    if (line ~ /^## /) break
    if (line !~ /^\|/ || line ~ /^\|[- |]+$/ || line ~ /^\| Layer /) continue
    split(line, cell, "|")
    name = trim(cell[2]); folders = cell[3]
    may[name] = trim(cell[4]); testsMay[name] = trim(cell[5])
    if (may[name] == "—") { group[name] = 1; may[name] = "" }
    gsub(/—/, "", testsMay[name])
    while (match(folders, /`[^`]+`/)) {
      f = substr(folders, RSTART + 1, RLENGTH - 2)
      sub(/\/$/, "", f)
      rowOfPrefix[f] = name
      folderOf[name] = f
      folders = substr(folders, RSTART + RLENGTH)
    }
    ++rows
  }
  if (rows == 0) { print "FAIL: no include table in " table > "/dev/stderr"; failed = 1; exit }
}
{
  file = $0; sub(/:.*/, "", file)
  header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
  from = rowOf(file); to = rowOf(header)
  isTest = file ~ /_test\.cpp$/
  if (from == "" || group[from]) { bad[file ": in no row of the table"] = 1; next }
  if (to == "") { bad[$0 "  (a header in no row)"] = 1; next }
  if (!allowed(from, to, isTest)) bad[$0 "  (" from (isTest ? " tests" : "") " may not include " to ")"] = 1
}
END {
  for (b in bad) { print "FAIL: " b > "/dev/stderr"; failed = 1 }
  if (failed) exit 1
  print "ok"
}'
