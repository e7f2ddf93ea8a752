#!/usr/bin/env bash
# The fences hold. A file of one part of platform/, preprocessed with the include root the build
# gives that part (under build/layers), finds the headers of the parts it is built on and not
# those of the others, nor any folder above platform/. And every include of every source of every
# folder, found as the compiler finds it (beside the file, then in its folder's root), names a
# file of a folder that folder is built on, without climbing with "..": a relative path would
# reach past the root's links.
# Usage: test_cercas.sh <compiler> <build folder> <Qt include folders, separated by ;> <repository folder>
set -uo pipefail
compilador="$1"
camadas="$(cd "$2" && pwd)/layers"
IFS=';' read -ra qt <<<"$3"
repositorio="$(cd "$4" && pwd)"
source "$(dirname "${BASH_SOURCE[0]}")/inclusoes_resolvidas.sh"
opcoes=(-std=c++20 -fPIC -E -o /dev/null -x c++)
# The system's own folder stays out: named with -isystem it hides the C library from the C++ one.
for d in "${qt[@]}"; do [ -n "$d" ] && [ "$d" != /usr/include ] && opcoes+=(-isystem "$d"); done
falhas=0
# A quoted include is looked for beside the file first: the probes are compiled far from the sources.
vazia="$(mktemp -d)"
trap 'rmdir "$vazia"' EXIT
cd "$vazia" || exit 2

# Compiles a file holding only `#include "<header>"` as a file of `parte`.
compila() {
  local parte="$1" cabecalho="$2"
  printf '#include "%s"\n' "$cabecalho" | "$compilador" "${opcoes[@]}" -I "$camadas/platform_$parte" - 2>&1
}

# Headers each part may see: one of itself and one of each part it is built on.
declare -A pode=(
  [basics]="platform/basics/Text.h"
  [database]="platform/database/RunningCopy.h platform/basics/Money.h"
  [printing]="platform/printing/PrintRun.h platform/basics/Environment.h"
  [windows]="platform/windows/FormHelpers.h platform/database/Database.h platform/printing/PrintRun.h platform/basics/Error.h"
)
declare -A naoPode=(
  [basics]="platform/database/Database.h platform/printing/Printer.h platform/windows/Forms.h"
  [database]="platform/printing/Printer.h platform/windows/MessageBox.h"
  [printing]="platform/database/Database.h platform/windows/Forms.h"
  [windows]="common/Padrao.h"
)
for parte in basics database printing windows; do
  if [ ! -d "$camadas/platform_$parte" ]; then
    echo "sem raiz de inclusões para platform/$parte" >&2
    falhas=$((falhas + 1))
    continue
  fi
  for h in ${pode[$parte]}; do
    if ! saida="$(compila "$parte" "$h")"; then
      echo "platform/$parte deveria ver $h:" >&2
      echo "$saida" | head -5 >&2
      falhas=$((falhas + 1))
    fi
  done
  for h in ${naoPode[$parte]}; do
    saida="$(compila "$parte" "$h")" && {
      echo "platform/$parte vê $h, que não lhe cabe" >&2
      falhas=$((falhas + 1))
      continue
    }
    if ! grep -q "$h: No such file or directory" <<<"$saida"; then
      echo "platform/$parte com $h falhou por outro motivo:" >&2
      echo "$saida" | head -5 >&2
      falhas=$((falhas + 1))
    fi
  done
done

# Every include of every source, folder by folder.
cd "$repositorio" || exit 2
confere_inclusoes "$camadas"
falhas=$((falhas + $?))

((falhas == 0)) || exit 1
echo "cada pasta vê só o que lhe cabe, e nenhuma inclusão sobe com \"..\""
