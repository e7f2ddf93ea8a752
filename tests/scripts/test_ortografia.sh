#!/usr/bin/env bash
# Portuguese spell check of every text the program shows or prints, by Debian's hunspell with the
# pt_BR dictionary (UTF-8). Each misspelled word is printed with its file and line.
#
# ortografia_textos.pl finds the texts: the string literals of the program's C++ sources (every
# folder but tests/, bench/ and tools/), joined as the code joins them, with their accelerators
# taken out; every quoted value of the rows database/*.sql inserts, however the Insert is laid
# out; and the texts tools/imagens/*.sh draws into the pictures. A literal is left out only for
# where it goes: the argument of a call, the column of a table of rows, the variable or the
# function's return it is handed to, each listed with why (an object's, window's, table's or
# field's name, SQL, a file, a key, a font). Never for its shape or the function holding it:
# capitals, small letters, SQL's words and a word spelt like a table are checked alike.
# Inside a text, a program's name (txtNome, Forms::load, quorvantis.mdb) is not a word.
# The only words the dictionary lacks that pass are those of ortografia_aceitas.txt, each with why;
# ortografia_sem_acento.txt lists words that lost their accent and spell another word.
# Usage: test_ortografia.sh <repository folder>
set -uo pipefail
root="$1"
aqui="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root" || exit 2
export LC_ALL=C.UTF-8
command -v hunspell >/dev/null || { echo "hunspell não está instalado (scripts/setup o instala)" >&2; exit 2; }
work="$(mktemp -d)"
trap '[ -n "${QV_ORTO_DEBUG:-}" ] || rm -rf "$work"' EXIT

perl "$aqui/ortografia_textos.pl" . >"$work/textos" || exit 2
cut -f4 "$work/textos" >"$work/palavras"
hunspell -d pt_BR -l -i utf-8 <"$work/palavras" | sort -u >"$work/desconhecidas"
# A dictionary that failed to load knows no word at all: "casa" must be known.
if [ "$(printf 'casa\n' | hunspell -d pt_BR -l -i utf-8)" != "" ]; then
  echo "hunspell não conferiu os textos (falta o dicionário pt_BR? scripts/setup o instala)" >&2
  exit 2
fi
grep -v '^[[:space:]]*\(#\|$\)' "$aqui/ortografia_aceitas.txt" | sed 's/[[:space:]].*//' >"$work/aceitas"
grep -v '^[[:space:]]*\(#\|$\)' "$aqui/ortografia_sem_acento.txt" | sed 's/[[:space:]].*//' >"$work/sem_acento"
perl -CSD -e '
  my ($desc, $ac, $sa) = @ARGV; my (%d, %a, %s);
  for my $par ([$desc, \%d], [$ac, \%a], [$sa, \%s]) {
    open my $h, "<:encoding(UTF-8)", $par->[0] or die; while (<$h>) { chomp; $par->[1]{$_} = 1 } }
  my $erros = 0;
  while (<STDIN>) {
    chomp; my ($f, $l, $t, $p) = split /\t/, $_, 4; $p //= "";
    for my $w ($p =~ /(\p{L}[\p{L}\x27-]*\p{L}|\p{L})/g) {
      my @partes = ($w, split /[\x27-]/, $w);
      if (grep { $d{$_} && !$a{$_} } @partes) {
        my ($m) = grep { $d{$_} && !$a{$_} } @partes;
        print "$f:$l: \"$m\" em \"$t\"\n"; $erros++;
      } elsif ($s{lc $w}) {
        print "$f:$l: falta o acento em \"$w\" (\"$t\")\n"; $erros++;
      }
    }
  }
  exit($erros > 0);' "$work/desconhecidas" "$work/aceitas" "$work/sem_acento" <"$work/textos" >"$work/erros"
if [ -s "$work/erros" ]; then
  echo "Ortografia: palavras com erro nos textos do programa (ou que faltam em tests/scripts/ortografia_aceitas.txt):" >&2
  sort -u "$work/erros" >&2
  exit 1
fi
echo "$(wc -l <"$work/textos") textos conferidos: nenhum erro de ortografia"
