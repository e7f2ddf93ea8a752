#!/usr/bin/env bash
# Portuguese spell check of every text the program shows or prints, by Debian's hunspell with the
# pt_BR dictionary (UTF-8). Each misspelled word is printed with its file and line.
#
# What is checked: the string literals of the program's C++ sources (every folder but tests/,
# bench/ and tools/; comments and #include lines left out) and the quoted values of the starting
# rows that database/*.sql inserts. A source holds object names, field names, SQL, masks and
# style sheets beside the texts, so a literal counts as a text when, with its outer blanks trimmed:
#   - it holds a blank inside, or ends in ":"; or
#   - it is one word that starts with a capital ("Nome", "&Gravar", "Mínima", "OBSERVAÇÕES"),
#     with an optional "&" (an accelerator, dropped before the check) and final punctuation,
#     and is not the name of a table, field or window (a word of database/*.sql or a source
#     file's name: "Situacao", "Emailfin", "Apuracao");
# and it is none of these:
#   - SQL: a word of SQL that Portuguese lacks (select, from, where, order by, and, null,
#     varchar, ...) with no accented letter beside it, a placeholder compared ("= ?"), or a list
#     of names ("n.Rm, n.notNota");
#   - a name: one word in small letters ("ção", "codigo"), with a small letter before a capital
#     (txtNome, lblVersão), all capitals with no accent nor final ":" (RM, AND), a digit or an
#     underscore in it;
#   - a date, time or number mask (dd/MM/yyyy, hh:mm, #,##0.00), a pattern (with a "\"), a style
#     sheet ("color: red"), a font's name ("Times New Roman"), SQLite's own English messages that
#     the program matches ("no such table").
# Inside a text, file names (quorvantis.mdb), C++ names (Forms::load) and SQL's words in capitals
# ("Instrução DROP não suportada") are not words.
# Usage: test_ortografia.sh <repository folder>
set -uo pipefail
root="$1"
aceitas_arq="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/ortografia_aceitas.txt"
cd "$root" || exit 2
export LC_ALL=C.UTF-8
command -v hunspell >/dev/null || { echo "hunspell não está instalado (scripts/setup o instala)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# file<TAB>line<TAB>text for every string literal of a C++ source; escapes undone, \n and \t as
# blanks, comments and character literals skipped.
literais_cpp='
{
  linha = $0; n = length(linha); i = 1
  if (!comentario && linha ~ /^[ \t]*#[ \t]*include/) next
  while (i <= n) {
    c = substr(linha, i, 1)
    if (comentario) {
      if (substr(linha, i, 2) == "*/") { comentario = 0; i += 2 } else i++
      continue
    }
    if (substr(linha, i, 2) == "//") break
    if (substr(linha, i, 2) == "/*") { comentario = 1; i += 2; continue }
    if (c == "\047") {
      i++
      while (i <= n && substr(linha, i, 1) != "\047") { if (substr(linha, i, 1) == "\\") i++; i++ }
      i++; continue
    }
    if (c != "\"") { i++; continue }
    texto = ""; i++
    while (i <= n && substr(linha, i, 1) != "\"") {
      d = substr(linha, i, 1)
      if (d == "\\") {
        i++; e = substr(linha, i, 1)
        if (e == "n" || e == "t" || e == "r") d = " "
        else if (e == "u") { d = " "; i += 4 }
        else d = e
      }
      texto = texto d; i++
    }
    i++
    print FILENAME "\t" FNR "\t" texto
  }
}'
# The quoted values of the rows a database/*.sql file inserts ('' is a quote inside a value).
literais_sql='
tolower($0) ~ /^[ \t]*insert[ \t]/ {
  linha = $0; n = length(linha); i = index(tolower(linha), "values")
  while (i > 0 && i <= n) {
    if (substr(linha, i, 1) != "\047") { i++; continue }
    texto = ""; i++
    while (i <= n) {
      d = substr(linha, i, 1)
      if (d == "\047") { if (substr(linha, i + 1, 1) != "\047") break; i++ }
      texto = texto d; i++
    }
    i++
    print FILENAME "\t" FNR "\t" texto
  }
}'

pastas=()
for p in */; do
  p="${p%/}"
  case "$p" in tests | bench | tools | build* | database) continue ;; esac
  pastas+=("$p")
done
find "${pastas[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort | while read -r f; do
  awk "$literais_cpp" "$f"
done >"$work/literais"
for f in database/*.sql; do awk "$literais_sql" "$f"; done >>"$work/literais"

# Names of tables, fields and windows: the words of the schema and the sources' file names.
{ cat database/*.sql; find "${pastas[@]}" -type f -name '*.cpp' -printf '%f\n' | sed 's/\.cpp$//'; } |
  grep -oE '[A-Za-z_][A-Za-z0-9_]*' | tr 'A-Z' 'a-z' | sort -u >"$work/nomes"

# Keeps the literals that are texts (rule above); the text goes on with its blanks trimmed.
sql='(?i:\b(select|insert|update|delete|create|alter|drop|pragma|vacuum|where|order\s+by|group\s+by|from|join|values|limit|offset|null|collate|cast|rowid|union|distinct|and|or|into|like|glob|count|begin|escape|having|is|in|not|on|when|then|savepoint|release|rollback|varchar|varying|integer|precision|unsigned|primary|autoincrement|sqlite_\w+)\b)|[=<>]\s*\?|\?\d'
lista='[\w.]+(,\s*[\w.]+)+,?$'
mascara='[-dMyhHmsAPap0#,.:/ ]+$'
fonte='(?i:((times|new|roman|ms|sans|serif|courier|arial|verdana|liberation|mono|calisto|mt|fixedsys|microsoft|sans-serif)\s*)+$)'
sqlite='(?i:(no such|already exists|duplicate column|incomplete input|syntax error|SQLite format))'
estilo='(?i:\b(color|background(-color)?|font-weight|gridline-color|border)\s*:)'
chave='[A-Z]\w*(/[A-Z]\w*)+$'
# (*UCP): \b and [[:alpha:]] know accented letters ("Início" holds no "in").
campo() { printf '(*UCP)^[^\t]*\t[^\t]*\t%s' "$1"; }
awk -F'\t' '{ t = $3; sub(/^[ \t]+/, "", t); sub(/[ \t]+$/, "", t); print $1 "\t" $2 "\t" t }' "$work/literais" |
  grep -P "$(campo '(?=.*[[:alpha:]])')" |
  grep -vP "$(campo "(?!.*[^\\x00-\\x7F]).*(${sql})")" |
  grep -vP "$(campo "(${lista}|${mascara}|${fonte}|${sqlite}|${chave}|.*${estilo}|.*\\\\)")" |
  grep -P "$(campo '(.*\S\s+\S|.*:$|&?[[:upper:]][^\s&[:digit:]_]*$)')" |
  grep -vP "$(campo '(&?[[:upper:]]*[[:lower:]]+[[:upper:]]\S*|[A-Z&]+[.!?]*|\S*[[:digit:]_]\S*)$')" |
  awk -F'\t' -v nomes="$work/nomes" '
    BEGIN { while ((getline n < nomes) > 0) nome[n] = 1 }
    $3 ~ /^[A-Za-z]+$/ && tolower($3) in nome { next }
    { print }' >"$work/textos"

# hunspell -a answers each input line with one line per word and a blank line after it; "&" and
# "#" lines are the misspelled words. "^" before each text keeps it from being read as a command.
cut -f3 "$work/textos" |
  sed -E -e 's/&&/\x01/g' -e 's/&//g' -e 's/\x01/\&/g' \
      -e 's/[[:alnum:]_-]+\.(mdb|pdf|ini|gif|png|sql|txt|bak)\b//g' -e 's/[[:alnum:]_]+(::[[:alnum:]_]+)+//g' \
      -e 's/\b(SELECT|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|TABLE|INDEX|INTO)\b//g' -e 's/^/^/' |
  hunspell -d pt_BR -a -i utf-8 | tail -n +2 >"$work/respostas"
# A dictionary that failed to load would answer nothing: every text must have had its answer.
if [ "$(grep -c '^$' "$work/respostas")" -ne "$(wc -l <"$work/textos")" ]; then
  echo "hunspell não conferiu os textos (falta o dicionário pt_BR? scripts/setup o instala)" >&2
  exit 2
fi
grep -v '^[[:space:]]*\(#\|$\)' "$aceitas_arq" | sed 's/[[:space:]].*//' >"$work/aceitas"
awk -F'\t' -v aceitas="$work/aceitas" -v respostas="$work/respostas" '
  BEGIN { while ((getline a < aceitas) > 0) aceita[a] = 1 }
  {
    while ((getline r < respostas) > 0 && r != "") {
      split(r, campo, " ")
      if ((campo[1] == "&" || campo[1] == "#") && !(campo[2] in aceita)) {
        print $1 ":" $2 ": \"" campo[2] "\" em \"" $3 "\""
        erros++
      }
    }
  }
  END { exit erros > 0 }' "$work/textos" >"$work/erros"
status=$?
# Nouns that lost their accent are often a verb's form the dictionary knows ("calculo", "ultimo",
# "secretario"); the program never means the verb.
sem_acento='calculo|horaria|horario|estomago|aniversario|ultimo|ultima|secretario|media|medias|serie|series|numero|numeros|pagina|inicio|titulo|credito|debito|debitos|publico|valido|invalido|invalida|historico|periodo|proximo|unico'
awk -F'\t' '{ print $1 ":" $2 ": \"" $3 "\"" }' "$work/textos" |
  grep -iP "(*UCP)^[^:]*:[^:]*: \".*\b(${sem_acento})\b" |
  sed 's/^\([^:]*:[^:]*\): /\1: falta o acento em /' >>"$work/erros" && status=1
if [ "$status" -ne 0 ]; then
  echo "Palavras com erro de ortografia (ou que faltam em tests/scripts/ortografia_aceitas.txt):" >&2
  cat "$work/erros" >&2
  exit 1
fi
echo "$(wc -l <"$work/textos") textos conferidos: nenhum erro de ortografia"
