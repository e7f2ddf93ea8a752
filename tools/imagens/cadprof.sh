#!/bin/sh
# Draws the blank teacher card imagens/cadprof.gif (758 x 532): white, thirteen framed white
# boxes with a black drop shadow, each captioned above its left end.
# Usage: tools/imagens/cadprof.sh [output]   (needs ImageMagick's convert)
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../../imagens/cadprof.gif"}
font=${CADPROF_FONT:-Liberation-Sans}

# caption left top right bottom (pixels, shadow excluded)
boxes='Nome|8|146|376|167
Estado Civil|396|146|535|167
Data de nascimento|563|146|685|167
RG|8|218|147|239
Órgão exp.|167|220|254|241
CPF|271|220|410|241
Telefone|426|221|565|242
Celular|578|222|711|243
Endereço|9|294|452|315
Bairro|478|294|709|315
CEP|12|374|151|395
Cidade|169|375|400|396
E-mail|441|373|707|394'

set -- -size 758x532 xc:white -font "$font" -pointsize 13
IFS='
'
for line in $boxes; do
    caption=${line%%|*}; rest=${line#*|}
    l=${rest%%|*}; rest=${rest#*|}
    t=${rest%%|*}; rest=${rest#*|}
    r=${rest%%|*}; b=${rest#*|}
    set -- "$@" \
        -fill black -stroke none -draw "rectangle $((l + 5)),$((t + 5)) $((r + 5)),$((b + 5))" \
        -fill white -stroke black -strokewidth 1 -draw "rectangle $l,$t $r,$b" \
        -fill black -stroke none -annotate "+$l+$((t - 4))" "$caption"
done
convert "$@" -colors 16 "$out"
