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
declare -A nossas=()   # the program's top folders
for raiz in "$camadas"/*/; do
  n="$(basename "$raiz")"
  nossas[${n%%_*}]=1
done
for raiz in "$camadas"/*/; do
  raiz="${raiz%/}"
  pasta="$(basename "$raiz")"
  pasta="${pasta//_//}"   # platform_basics is platform/basics
  # The folders it sees are the links of its root.
  mapfile -t visiveis < <(cd "$raiz" && find . -type l | sed 's|^\./||')
  mapfile -t arquivos < <(find "$pasta" \( -name '*.cpp' -o -name '*.h' \) | sort)
  ((${#arquivos[@]})) || continue
  while IFS=$'\t' read -r arquivo linha tipo nome; do
    fecha='"'
    [ "$tipo" = '<' ] && fecha='>'
    onde="$arquivo:$linha: #include $tipo$nome$fecha"
    resolve_inclusao "$arquivo" "$tipo" "$nome" "$raiz"
    ve=0
    for v in "${visiveis[@]}"; do
      case "$achado/" in "$v"/*) ve=1; break ;; esac
    done
    alem=
    [ -n "$achado" ] && ((!ve)) && alem=" e chega a $achado, que $pasta não vê"
    case "/$nome/" in
      */../*)
        echo "$onde sobe com \"..\"$alem: nomeie o arquivo a partir da pasta do programa" >&2
        falhas=$((falhas + 1))
        continue ;;
    esac
    if [ "$achado" = "<absoluto>" ]; then
      echo "$onde usa um caminho absoluto: nomeie o arquivo a partir da pasta do programa" >&2
      falhas=$((falhas + 1))
    elif [ -n "$achado" ] && ((!ve)); then
      echo "$onde chega a $achado, que $pasta não vê (ela vê ${visiveis[*]})" >&2
      falhas=$((falhas + 1))
    elif [ -z "$achado" ]; then
      # Not one of ours (the system's, Qt's), unless it names one of our folders.
      primeira="${nome%%/*}"
      if [ "$primeira" != "$nome" ] && [ -n "${nossas[$primeira]:-}" ]; then
        echo "$onde: $pasta não vê $nome" >&2
        falhas=$((falhas + 1))
      fi
    fi
  done < <(inclusoes_de "${arquivos[@]}")
done

((falhas == 0)) || exit 1
echo "cada pasta vê só o que lhe cabe, e nenhuma inclusão sobe com \"..\""
