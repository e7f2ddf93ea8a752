#!/usr/bin/env bash
# No two files of the program's folders include each other, directly or through others: a header
# and its .cpp count as one file. The platform layer is left out: its seams and the database
# engine's parts are one unit among themselves.
# Usage: test_inclusoes.sh <repository folder>
set -uo pipefail
root="$1"
cd "$root" || exit 2
pares="$(mktemp)"
trap 'rm -f "$pares"' EXIT
for pasta in common shell registers students grades reportcards results transcripts turnover finance; do
  for arquivo in "$pasta"/*.cpp "$pasta"/*.h; do
    [ -f "$arquivo" ] || continue
    de="${arquivo%.*}"
    echo "$de $de" >>"$pares"
    sed -n 's/^#include "\([^"]*\)".*/\1/p' "$arquivo" | while read -r incluido; do
      case "$incluido" in platform/*) continue ;; esac
      [ -f "$incluido" ] && echo "$de ${incluido%.*}" >>"$pares"
    done
  done
done
if ! tsort "$pares" >/dev/null 2>"$pares.erro"; then
  echo "Arquivos que se incluem em círculo:" >&2
  grep -v 'input contains a loop' "$pares.erro" | sed 's/^tsort: /  /' >&2
  rm -f "$pares.erro"
  exit 1
fi
rm -f "$pares.erro"
echo "nenhum círculo de inclusões"
