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
# Every include, found as the compiler finds it (beside the file first, "platform/x/../y" and
# "../y" followed), so no circle hides behind a relative name.
source "$(dirname "${BASH_SOURCE[0]}")/inclusoes_resolvidas.sh"
inclusoes_de "${arquivos[@]}" | while IFS=$'\t' read -r arquivo linha tipo nome; do
  resolve_inclusao "$arquivo" "$tipo" "$nome"
  [ -n "$achado" ] && [ "${achado:0:1}" != "<" ] && echo "${arquivo%.*} ${achado%.*}"
done >>"$pares"
if ! tsort "$pares" >/dev/null 2>"$pares.erro"; then
  echo "Arquivos que se incluem em círculo:" >&2
  grep -v 'input contains a loop' "$pares.erro" | sed 's/^tsort: /  /' >&2
  exit 1
fi
echo "nenhum círculo de inclusões"
