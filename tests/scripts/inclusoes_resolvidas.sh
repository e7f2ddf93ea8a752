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
