# Sourced by test_cercas.sh and test_inclusoes.sh: every include of a source file, found as the
# compiler finds it. A quoted include is looked for beside the file first, then (as an angled
# one) in the include root the build gives the file's folder; a name with ".." is followed on the
# disk, through the root's links, as the compiler follows it.

# Sets `normal` to the path with "." and ".." taken out, read from the repository folder
# ("platform/basics/../x" is "platform/x"); "<fora>" when it climbs above it. The include roots
# hold links named as the folders they point at, so this is also where the compiler ends up.
# (Results go through variables: a subshell for each of thousands of includes is slow.)
normaliza() {
  local IFS=/ parte
  local -a saida=()
  for parte in $1; do
    case "$parte" in
      '' | .) ;;
      ..) ((${#saida[@]})) || { normal="<fora>"; return; }; unset 'saida[-1]' ;;
      *) saida+=("$parte") ;;
    esac
  done
  normal="${saida[*]}"
}

# Prints "file<TAB>line<TAB>kind<TAB>name" for each #include of the files given (kind: " or <),
# blanks allowed around the # as the preprocessor allows them.
inclusoes_de() {
  grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$@" |
    sed -nE 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)[">].*/\1\t\2\t\3\t\4/p'
}

# Sets `achado` to where the include `nome` of kind `tipo` of the file `arquivo` (relative to
# the repository folder, which is the current folder) is found: the path relative to the
# repository folder, or empty when the program's folders do not hold it (a header of the system
# or of Qt). `raiz` is the include root of the file's folder; without one the repository folder
# stands for it.
resolve_inclusao() {
  local arquivo="$1" tipo="$2" nome="$3" raiz="${4:-.}" pasta=.
  [[ "$arquivo" == */* ]] && pasta="${arquivo%/*}"
  achado=
  case "$nome" in /*) achado="<absoluto>"; return ;; esac
  if [ "$tipo" = '"' ] && [ -f "$pasta/$nome" ]; then
    normaliza "$pasta/$nome"
    achado="$normal"
  elif [ -f "$raiz/$nome" ]; then
    normaliza "$nome"
    achado="$normal"
  fi
}

# Every include of every source of the folders that have an include root under `camadas`
# (build/layers), from the repository folder (the current folder): one that climbs with "..",
# names an absolute path or reaches a folder its own is not built on is told on the standard
# error. Returns how many (at most 255).
confere_inclusoes() {
  local camadas="$1" erros=0 raiz pasta n v ve alem primeira fecha onde arquivo linha tipo nome
  local -a visiveis arquivos
  local -A nossas=()   # the program's top folders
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
          erros=$((erros + 1))
          continue ;;
      esac
      if [ "$achado" = "<absoluto>" ]; then
        echo "$onde usa um caminho absoluto: nomeie o arquivo a partir da pasta do programa" >&2
        erros=$((erros + 1))
      elif [ -n "$achado" ] && ((!ve)); then
        echo "$onde chega a $achado, que $pasta não vê (ela vê ${visiveis[*]})" >&2
        erros=$((erros + 1))
      elif [ -z "$achado" ]; then
        # Not one of ours (the system's, Qt's), unless it names one of our folders.
        primeira="${nome%%/*}"
        if [ "$primeira" != "$nome" ] && [ -n "${nossas[$primeira]:-}" ]; then
          echo "$onde: $pasta não vê $nome" >&2
          erros=$((erros + 1))
        fi
      fi
    done < <(inclusoes_de "${arquivos[@]}")
  done
  ((erros < 255)) || erros=255
  return "$erros"
}
