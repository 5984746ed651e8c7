#!/bin/sh
# Mutable process-wide state under src/, counted once each: variables declared
# in headers (extern, inline, static data members), variables at namespace or
# file scope in .cpp files that no header declares (anonymous namespace and
# `static` included) and function-local statics; none const or constexpr.
# Prints one line per variable, then the three counts.
# Needs Universal Ctags (package universal-ctags). Usage: list-process-state.sh [tree]
cd "${1:-.}" || exit 1
ctags -R --languages=C++ --langmap=C++:+.h --kinds-C++=vxlm --fields=+KnsZ \
      --fields-C++=+{properties} -x --sort=no \
      --_xformat='%K	%F:%n	%s	%{C++.properties}	%N	%C' src |
sort -t'	' -k2,2 | awk -F'\t' '
  function isconst(decl, name,   head) {
    head = decl; sub("[[:space:]*&]" name "([^A-Za-z0-9_].*)?$", "", head)
    if (head ~ /(^|[^A-Za-z0-9_])constexpr([^A-Za-z0-9_]|$)/) return 1
    # A pointer to const is itself mutable: only what follows the last *
    # says whether the variable is (a table of such pointers counts as the
    # constant table it is meant to be).
    if (index(head, "*") && decl !~ ("[*[:space:]]" name "[[:space:]]*\\[")) sub(/^.*\*/, "", head)
    return head ~ /(^|[^A-Za-z0-9_])const(expr)?([^A-Za-z0-9_]|$)/
  }
  {
    kind = $1; where = $2; props = $4; name = $5; decl = $6
    if (isconst(decl, name)) next
    header = where ~ /\.h:/
    if (header && (kind == "externvar" || kind == "variable" || kind == "member" && props ~ /static/))
      cat = "header"
    else if (!header && kind == "variable") cat = "file"
    else if (kind == "local" && props ~ /static/) cat = "local"
    else next
    if (cat == "header") declared[name] = 1
    line[NR] = cat "\t" where "\t" name; lname[NR] = name; lcat[NR] = cat
  }
  END {
    for (i = 1; i <= NR; i++) {
      if (!(i in line)) continue
      if (lcat[i] == "file" && lname[i] in declared) continue
      n[lcat[i]]++; print line[i]
    }
    printf "headers %d, file scope %d, function-local statics %d\n", n["header"], n["file"], n["local"]
  }'
