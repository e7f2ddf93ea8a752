#!/usr/bin/env bash
# No two files of the program's folders include each other, directly or through others: a header
# and its .cpp count as one file. Every folder counts, platform/'s parts too.
# Usage: test_inclusoes.sh <repository folder>
set -uo pipefail
root="$1"
cd "$root" || exit 2
pares="$(mktemp)"
trap 'rm -f "$pares" "$pares.erro"' EXIT
pastas=(platform common shell registers students grades reportcards results transcripts turnover finance)
mapfile -t arquivos < <(find "${pastas[@]}" \( -name '*.cpp' -o -name '*.h' \) | sort)
for arquivo in "${arquivos[@]}"; do echo "${arquivo%.*} ${arquivo%.*}"; done >>"$pares"
# One grep for every file: "file:#include "header"".
grep -H '^#include "' "${arquivos[@]}" | while IFS=: read -r arquivo linha; do
  incluido="${linha#\#include \"}"
  incluido="${incluido%%\"*}"
  [ -f "$incluido" ] && echo "${arquivo%.*} ${incluido%.*}"
done >>"$pares"
if ! tsort "$pares" >/dev/null 2>"$pares.erro"; then
  echo "Arquivos que se incluem em círculo:" >&2
  grep -v 'input contains a loop' "$pares.erro" | sed 's/^tsort: /  /' >&2
  exit 1
fi
echo "nenhum círculo de inclusões"
