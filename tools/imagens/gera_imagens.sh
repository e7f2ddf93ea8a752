#!/usr/bin/env bash
# Draws the pictures the program shows (entry picture, main window background, school emblem and
# toolbar icons) into imagens/. Needs ImageMagick (convert) and the Liberation fonts.
# Run from anywhere: tools/imagens/gera_imagens.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/imagens"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

fonte_negrito="$(fc-match -f '%{file}' 'Liberation Sans:bold')"
fonte="$(fc-match -f '%{file}' 'Liberation Sans')"

azul='#1f3a68'
ouro='#d4a017'

# The school emblem: a shield with an open book under a star; no text.
convert -size 256x288 xc:none \
  -fill "$azul" -stroke "$ouro" -strokewidth 10 \
  -draw "path 'M 16,16 L 240,16 L 240,150 Q 240,250 128,282 Q 16,250 16,150 Z'" \
  -stroke none -fill white \
  -draw "polygon 56,128 124,146 124,226 56,208" \
  -draw "polygon 200,128 132,146 132,226 200,208" \
  -stroke "$azul" -strokewidth 3 \
  -draw "line 68,150 114,162" -draw "line 68,166 114,178" -draw "line 68,182 114,194" \
  -draw "line 142,162 188,150" -draw "line 142,178 188,166" -draw "line 142,194 188,182" \
  -stroke none -fill "$ouro" \
  -draw "polygon 128,44 137,71 165,71 142,87 151,114 128,97 105,114 114,87 91,71 119,71" \
  "$tmp/emblema.png"

# logo.gif: small, printed at its natural size in the printouts' headers; 58 pixels (870 twips)
# high, the height the statement's header leaves the school's name beside.
convert "$tmp/emblema.png" -resize x58 -background white -flatten -colors 32 "$out/logo.gif"

# TelaEntrada.gif: 303 pixels high (the size the entry window places by itself).
convert -size 480x303 xc:'#e4ecf4' \
  -fill none -stroke "$azul" -strokewidth 4 -draw "rectangle 4,4 475,298" \
  -stroke "$ouro" -strokewidth 2 -draw "rectangle 12,12 467,290" \
  \( "$tmp/emblema.png" -resize 130x146 \) -geometry +32+78 -composite \
  -stroke none -fill "$azul" -font "$fonte_negrito" -pointsize 30 \
  -annotate +180+140 'Sistema' -annotate +180+178 'Quorvantis' \
  -fill '#4a5a70' -font "$fonte" -pointsize 15 -annotate +182+214 'Administração Escolar' \
  -colors 64 "$out/TelaEntrada.gif"

# TelaPrincipal.gif: a quiet background with a faint emblem.
convert "$tmp/emblema.png" -resize 220x248 -channel A -evaluate multiply 0.22 +channel \
  "$tmp/fundo_emblema.png"
convert -size 480x360 xc:'#8a9bad' "$tmp/fundo_emblema.png" -gravity center -composite \
  -colors 32 "$out/TelaPrincipal.gif"

# Toolbar icons, 32x32.
icone() { convert -size 32x32 xc:none "$@"; }
# Adds a small figure with its head at x,y to the array fig.
pessoa() {
  fig+=(-fill "$3" -draw "circle $1,$2 $(($1+4)),$2"
        -draw "roundrectangle $(($1-7)),$(($2+6)) $(($1+7)),$(($2+18)) 4,4")
}
fig=(); pessoa 16 8 "$azul"
icone "${fig[@]}" "$out/tb_alunos.png"
fig=(); pessoa 9 10 "$azul"
icone -fill '#2e6b3a' -stroke '#6b4a1e' -strokewidth 2 -draw "rectangle 12,3 30,17" \
  -stroke none -fill white -draw "line 15,8 26,8" -draw "line 15,12 23,12" \
  -stroke none "${fig[@]}" "$out/tb_professores.png"
fig=(); pessoa 8 9 '#5a7fb0'; pessoa 24 9 '#5a7fb0'; pessoa 16 12 "$azul"
icone "${fig[@]}" "$out/tb_turmas.png"
icone -fill "$azul" -draw "polygon 2,7 15,10 15,29 2,26" -draw "polygon 30,7 17,10 17,29 30,26" \
  -fill white -draw "polygon 4,9 14,12 14,26 4,23" -draw "polygon 28,9 18,12 18,26 28,23" \
  "$out/tb_disciplinas.png"
icone -fill white -stroke '#555555' -draw "rectangle 5,3 23,29" -stroke '#7a8aa0' \
  -draw "line 8,9 20,9" -draw "line 8,14 20,14" -draw "line 8,19 16,19" \
  -stroke "$ouro" -strokewidth 3 -draw "line 15,27 29,11" "$out/tb_notas.png"
icone -fill white -stroke '#555555' -draw "rectangle 3,3 19,25" \
  -fill none -stroke "$azul" -strokewidth 3 -draw "circle 19,17 19,25" \
  -strokewidth 4 -draw "line 24,23 30,29" "$out/tb_lote.png"
icone -fill '#b9a27a' -stroke '#5b4a2e' -draw "rectangle 6,8 26,30" -draw "polygon 4,9 16,2 28,9" \
  -fill "$azul" -stroke none -draw "rectangle 9,12 13,16" -draw "rectangle 19,12 23,16" \
  -draw "rectangle 9,20 13,24" -draw "rectangle 19,20 23,24" -draw "rectangle 14,24 18,30" \
  "$out/tb_empresa.png"
icone -fill "$azul" -draw "polygon 2,10 20,10 20,5 29,13 20,21 20,16 2,16" \
  -fill "$ouro" -draw "polygon 30,22 12,22 12,17 3,25 12,33 12,28 30,28" "$out/tb_remanejamento.png"
icone -fill '#8b5a2b' -stroke '#4a2f14' -draw "rectangle 4,2 18,30" \
  -fill "$ouro" -stroke none -draw "circle 15,16 16,16" \
  -fill '#b22222' -draw "polygon 18,13 25,13 25,8 31,16 25,24 25,19 18,19" "$out/tb_sair.png"

# Traffic lights of the grade batch window, 32x32: a dark housing with red, yellow and green
# lamps; the lit lamp is bright, the others dim. a: green (checked), b: yellow (classes given
# typed), c: red (set up, incorrect data, posted).
semaforo() {  # file red yellow green
  convert -size 32x32 xc:none \
    -fill '#2b2b2b' -stroke '#111111' -draw "roundrectangle 8,1 23,30 4,4" -stroke none \
    -fill "$2" -draw "circle 15.5,7 15.5,11" \
    -fill "$3" -draw "circle 15.5,15.5 15.5,19.5" \
    -fill "$4" -draw "circle 15.5,24 15.5,28" \
    "$out/$1"
}
semaforo trffc10a.ico '#4a1c1c' '#4a431c' '#22e03a'
semaforo trffc10b.ico '#4a1c1c' '#ffd21f' '#1c4a22'
semaforo trffc10c.ico '#ff2a2a' '#4a431c' '#1c4a22'

ls -l "$out"
