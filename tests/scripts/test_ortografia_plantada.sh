#!/usr/bin/env bash
# The spell check of the sources reads every text whatever its shape or where it is kept: a
# misspelling planted, one at a time, in a copy of the sources is told, with its file; the copy
# without a plant passes. Each plant is a text the check once passed unread: a single word spelt
# like a field, a row of a table of words, a text starting with an SQL word, a value handed to
# an SQL call beside its statement, the words the restore names a field by.
# Usage: test_ortografia_plantada.sh <repository folder>
set -uo pipefail
root="$1"
aqui="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
falha() { echo "$*" >&2; exit 1; }

# The copy holds what the check reads: the sources, the schema and the picture scripts. It is
# made once; each plant starts from it afresh.
mkdir -p "$tmp/limpa"
(cd "$root" && find . -path ./tests -prune -o -path ./bench -prune -o -path './build*' -prune -o \
    -path ./.git -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -path './database/*' -o -path './tools/*' \) -print0 |
  tar -c --null -T - -f -) | tar -x -C "$tmp/limpa" || falha "não copiou as fontes"
copia() {
  rm -rf "$tmp/repo"
  cp -a "$tmp/limpa" "$tmp/repo"
}

copia
saida="$(bash "$aqui/test_ortografia.sh" "$tmp/repo" 2>&1)" || falha "a cópia sem erro plantado não passou: $saida"

# file | text as written | text planted | the word the check must name
while IFS='|' read -r arquivo certo errado palavra; do
  [ -z "$arquivo" ] && continue
  copia
  grep -qF "$certo" "$tmp/repo/$arquivo" || falha "$arquivo não tem mais $certo: escolha outro texto para plantar"
  perl -CSDA -i -pe 'BEGIN { ($c, $e) = splice @ARGV, 0, 2 } s/\Q$c\E/$e/' "$certo" "$errado" "$tmp/repo/$arquivo"
  saida="$(bash "$aqui/test_ortografia.sh" "$tmp/repo" 2>&1)"
  n=$?
  echo "plantado em $arquivo: $errado"
  echo "$saida" | grep -F "$arquivo" | sed 's/^/  /'
  ((n == 1)) || falha "passou com \"$errado\" plantado em $arquivo: $saida"
  grep -qF "\"$palavra\"" <<<"$saida" || falha "não disse \"$palavra\" de $arquivo: $saida"
done <<'PLANTAS'
transcripts/Folhas.cpp|"OBSERVAÇÕES"|"OBSERVACOES"|OBSERVACOES
common/Padrao.cpp|"cadastro de profissões"|"cadastro de profisões"|profisões
shell/Backup.cpp|"Selecione o arquivo:"|"Select o arquivo:"|Select
turnover/PlanoTurmas.cpp|QStringLiteral("Transf")|QStringLiteral("Trasnf")|Trasnf
database/campos|data de nascimento|data de nacimento|nacimento
PLANTAS
echo "cada erro plantado foi apontado"
