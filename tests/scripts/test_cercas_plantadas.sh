#!/usr/bin/env bash
# The include checks refuse what the compiler lets through: an include that climbs with ".." out
# of its folder or across a fence, one that names a folder not seen, and a circle hidden behind
# such names. Planted in a small copy of the program's layout, with include roots as the build
# makes them, each is told; without them nothing is.
# Usage: test_cercas_plantadas.sh
set -uo pipefail
aqui="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$aqui/inclusoes_resolvidas.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
falha() { echo "$*" >&2; exit 1; }

for p in platform/basics platform/database platform/printing platform/windows common shell registers \
         students grades reportcards results transcripts turnover finance; do
  mkdir -p "$tmp/repo/$p"
done
for h in platform/basics/Text platform/database/Database platform/windows/LockKeys platform/windows/Forms \
         platform/windows/MessageBox students/AlunoAtual common/Padrao registers/Turmas; do
  echo '#pragma once' >"$tmp/repo/$h.h"
done
printf '#include "platform/basics/Text.h"\n#include <QString>\n' >"$tmp/repo/platform/database/Database.cpp"
printf '#include "Turmas.h"\n#include "common/Padrao.h"\n#include "platform/windows/Forms.h"\n' >"$tmp/repo/registers/Turmas.cpp"
# A root per folder, holding a link to each folder it sees.
liga() {
  local raiz="$tmp/camadas/$1" v
  shift
  for v in "$@"; do
    mkdir -p "$raiz/$(dirname "$v")"
    ln -s "$tmp/repo/$v" "$raiz/$v"
  done
}
liga platform_basics platform/basics
liga platform_database platform/database platform/basics
liga platform_windows platform/windows platform/database platform/printing platform/basics
liga common common platform
liga registers registers common platform
liga students students common platform
cd "$tmp/repo" || exit 2

saida="$(confere_inclusoes "$tmp/camadas" 2>&1)" || falha "recusou inclusões que cabem: $saida"
bash "$aqui/test_inclusoes.sh" "$tmp/repo" >/dev/null 2>&1 || falha "viu um círculo onde não há"

printf '#include "../windows/LockKeys.h"\n#include "platform/basics/../windows/Forms.h"\n' >platform/basics/A.cpp
printf '#include "../windows/MessageBox.h"\n' >platform/database/B.cpp
printf '#  include "../students/AlunoAtual.h"\n#include "students/AlunoAtual.h"\n' >registers/C.cpp
saida="$(confere_inclusoes "$tmp/camadas" 2>&1)"
n=$?
for esperado in 'platform/basics/A.cpp:1: #include "../windows/LockKeys.h" sobe com ".." e chega a platform/windows/LockKeys.h' \
                'platform/basics/A.cpp:2: #include "platform/basics/../windows/Forms.h" sobe com ".." e chega a platform/windows/Forms.h' \
                'platform/database/B.cpp:1: #include "../windows/MessageBox.h" sobe com ".." e chega a platform/windows/MessageBox.h' \
                'registers/C.cpp:1: #include "../students/AlunoAtual.h" sobe com ".." e chega a students/AlunoAtual.h' \
                'registers/C.cpp:2: #include "students/AlunoAtual.h": registers não vê students/AlunoAtual.h'; do
  grep -qF "$esperado" <<<"$saida" || falha "não disse: $esperado"$'\n'"disse: $saida"
done
((n == 5)) || falha "contou $n recusas, e não 5: $saida"

printf '#pragma once\n#include "../registers/F.h"\n' >registers/E.h
printf '#pragma once\n#include "registers/../registers/E.h"\n' >registers/F.h
bash "$aqui/test_inclusoes.sh" "$tmp/repo" >/dev/null 2>&1 && falha "não viu o círculo de registers/E.h e registers/F.h"
echo "as inclusões plantadas foram recusadas"
