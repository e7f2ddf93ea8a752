#!/usr/bin/env bash
# The installed program on the secretary's laptop screen (Xvfb, 1366 x 768, no window manager),
# used through the X server as a person does (xdotool): a real mouse wheel turned over the list
# boxes changes no value, on screen or stored; boxes with a mask store what was typed, a digit too
# many included, and nothing when nothing was; every window opened is painted and fits the
# screen, with its menu and toolbar in view and the box with the focus in view; a backup file
# dropped on a folder is copied into the folder under the pointer (the program sees a /tmp of its
# own, tela.sh, so folders other programs make there do not move the rows); Alt and a letter in the
# bimester minutes, a window inside the main one, press its own button rather than open the main
# menu. Where the controls stand is asked of the program (QV_GEOMETRIA,
# platform/windows/GeometryReport.h); what was stored is read with sqlite3.
# Usage: test_tela.sh <source folder> <build folder>
set -uo pipefail
root="$1"
build="$2"
. "$root/tests/scripts/tela.sh"

largura=1366
altura=768
instala
db="$dest/quorvantis.mdb"
ano="$(date +%Y)"
sqlite3 "$db" <<SQL || falha "não preparou o banco"
INSERT INTO Usuarios (Nome, senha) VALUES ('Tela', 'tela1');
INSERT INTO tblTurmas (TurCodigo, TurNome, TurPeriodo, UltNum) VALUES (1, 'Primeiro Ano', 'Tarde', 1);
INSERT INTO tblTurmas (TurCodigo, TurNome, TurPeriodo, UltNum) VALUES (2, 'Segundo Ano', 'Noite', 0);
INSERT INTO tblBairros (baiCodigo, baiNome) VALUES (1, 'Centro');
INSERT INTO tblBairros (baiCodigo, baiNome) VALUES (2, 'Jardim');
INSERT INTO tblBairros (baiCodigo, baiNome) VALUES (3, 'Vila Nova');
INSERT INTO tblCadastro (Rm, Turma, numOrdem, status, Nome, SobreNome, Sexo, Estciv, UF, Bairro, Cidade, Mensalidade)
  VALUES (1, '01 - Primeiro Ano', '01', 'Ativo', 'Ana', 'Lima', 'M', 'Casado', 'SP', 'Jardim', 'Campinas', 0);
INSERT INTO tblProfessores (codigo, proNome, proSexo, EstCiv, Bairro, Cidade)
  VALUES (1, 'Bruno Dias', 'M', 'Casado', 'Jardim', 'Campinas');
UPDATE ControleRm SET UltNum = 1;
SQL
campo() { sqlite3 "$db" "$1"; }

inicia_x "${largura}x${altura}"
inicia_programa
[ -n "$tmp_propria" ] ||
  echo "aviso: o programa vê o /tmp de todos (sem namespaces): pastas de outros programas podem mover as linhas do Backup" >&2
entrada >/dev/null
digita "Tela"
tecla Return
digita "tela1"
tecla Return Return
entrou
# The greeting closes itself; then the main window has the keyboard.
for _ in $(seq 100); do
  geometria
  [ "$(awk -F'\t' '$1 == "janela"' "$work/geometria" | wc -l)" = 1 ] && break
  sleep 0.2
done
foca Principal
pintada Principal

# Opens a window of the main window by its keys and waits for it, with the keyboard.
abre() {
  foca Principal
  tecla "$2"
  foca "$1"
}

# A notch of the wheel down, then one up, over each box named, the pointer resting on it: the box
# shows the value it had after each (the window may scroll under the pointer meanwhile).
notches="5 4"
roda_sobre() {
  local janela="$1" caixa antes depois
  shift
  for caixa in "$@"; do
    antes="$(texto "$janela" "$caixa")"
    for sentido in $notches; do
      aponta "$janela" "$caixa"
      xdotool click "$sentido"
      sleep 0.3
      depois="$(texto "$janela" "$caixa")"
      [ "$depois" = "$antes" ] ||
        falha "a roda do mouse mudou $caixa da janela $janela de \"$antes\" para \"$depois\""
    done
  done
}

# Waits until the window named $1 is gone.
fechou() {
  for _ in $(seq 100); do
    geometria
    [ -z "$(numero_x "$1")" ] && return 0
    sleep 0.1
  done
  falha "a janela $1 não fechou"
}

# The window named $1 fits the screen: wholly on it, no horizontal scroll bar, its menu bar and
# toolbars wholly in view.
cabe() {
  geometria
  awk -F'\t' -v j="$1" -v W="$largura" -v H="$altura" '
    $1 == "janela" && $10 == j { achou = 1
      if ($2 < 0 || $3 < 0 || $2 + $4 > W || $3 + $5 > H) erro = erro sprintf(" a janela (%dx%d em %d,%d) sai da tela;", $4, $5, $2, $3) }
    $1 == "controle" && $10 == j && $12 == "QScrollBar" && $13 == "horizontal" && $8 > 0 { erro = erro " tem barra de rolagem horizontal;" }
    $1 == "controle" && $10 == j && ($12 == "QMenuBar" || $12 == "QToolBar") && ($8 != $4 || $9 != $5 || $6 + $8 > W || $7 + $9 > H) {
      erro = erro sprintf(" %s %s só em parte à vista (%dx%d de %dx%d);", $12, $11, $8, $9, $4, $5) }
    END { if (!achou) erro = " não está aberta"; if (erro != "") { print erro; exit 1 } }' "$work/geometria" >"$work/cabe" ||
    falha "a janela $1 não cabe em ${largura}x${altura}:$(cat "$work/cabe")"
}

# Tab through the window named $1 (at most $2 times, until the focus comes back): the control
# with the focus is wholly in view each time, on the screen.
tab_a_vista() {
  local primeiro="" foco paradas=0
  for _ in $(seq "$2"); do
    xdotool key Tab
    sleep 0.1
    geometria
    foco="$(awk -F'\t' -v j="$1" '$1 == "controle" && $10 == j && $13 == "foco"' "$work/geometria")"
    [ -n "$foco" ] || continue
    echo "$foco" | awk -F'\t' -v W="$largura" -v H="$altura" \
      '$8 == $4 && $9 == $5 && $6 >= 0 && $7 >= 0 && $6 + $8 <= W && $7 + $9 <= H { ok = 1 } END { exit !ok }' ||
      falha "o controle $(echo "$foco" | cut -f 11) da janela $1 tomou o foco fora da vista ($(echo "$foco" | cut -f 6-9) de $(echo "$foco" | cut -f 2-5))"
    foco="$(echo "$foco" | cut -f 2,3,11)"
    [ "$foco" = "$primeiro" ] && break
    [ -z "$primeiro" ] && primeiro="$foco"
    paradas=$((paradas + 1))
  done
  [ "$paradas" -gt 1 ] || falha "o Tab não andou pela janela $1"
}

# Answers the message box shown with a key; what it said is left in $mensagem.
mensagem=""
responde() {
  local id=""
  for _ in $(seq 100); do
    geometria
    id="$(awk -F'\t' '$1 == "janela" && $12 == "QMessageBox" { sub(/^x:/, "", $13); sub(/ .*/, "", $13); print $13; exit }' "$work/geometria")"
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || falha "nenhuma mensagem apareceu"
  # What it says, for the checks after it.
  mensagem="$(awk -F'\t' '$1 == "controle" && $11 == "qt_msgbox_label" { print $14; exit }' "$work/geometria")"
  xdotool windowfocus --sync "$id"
  sleep 0.3
  tecla "$1"
}

# Another program's window laid over the middle of window $1 and taken away: the part it hid shows
# again as it was (a window is sent to the screen once when mapped, and again at every exposure
# after that).
descoberta() {
  local l x y w h antes depois
  xdotool mousemove --sync $((largura - 1)) $((altura - 1))
  sleep 0.5
  geometria
  l="$(awk -F'\t' -v j="$1" '$1 == "janela" && $10 == j { print $2, $3, $4, $5; exit }' "$work/geometria")"
  [ -n "$l" ] || falha "a janela $1 não está na tela"
  set -- "$1" $l
  x=$(($2 + $4 / 4)) y=$(($3 + $5 / 4)) w=$(($4 / 2)) h=$(($5 / 2))
  antes="$(convert "xwd:$work/Xvfb_screen0" -crop "${w}x${h}+${x}+${y}" +repage rgb:- | md5sum)"
  python3 - "$x" "$y" "$w" "$h" <<'FIM' || falha "a janela de outro programa não abriu"
import ctypes, sys, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
px, py, pw, ph = (int(a) for a in sys.argv[1:5])
w = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), px, py, pw, ph, 0, 0, 0xff00ff)
x.XMapRaised(d, w)
x.XSync(d, 0)
time.sleep(0.5)
x.XDestroyWindow(d, w)
x.XSync(d, 0)
FIM
  sleep 0.5
  depois="$(convert "xwd:$work/Xvfb_screen0" -crop "${w}x${h}+${x}+${y}" +repage rgb:- | md5sum)"
  [ "$antes" = "$depois" ] || falha "a parte da janela $1 coberta por outra janela não voltou como era"
}

# How many times the X server asks for window $1 (by its title, made ahead and not yet shown) to be
# drawn, from its mapping until it has rested a second: each request is a whole sending of the
# window to the screen. And how many drawings wider than a text cursor the program sends to it
# within 200 ms of its first: the window as opened, its focus shown, is one (the cursor in its box
# is drawn again as the box takes the keyboard and as it blinks). Watched from a program of its
# own, which selects the window's exposures and its damage as any X client may; it says "pronto"
# in $work/exposicoes once watching, both counts when done.
conta_exposicoes() {
  rm -f "$work/exposicoes"
  python3 - "$1" >"$work/exposicoes" <<'FIM' &
import ctypes, sys, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xd = ctypes.CDLL("libXdamage.so.1")
xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
xd.XDamageCreate.restype = ctypes.c_ulong
xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
d = x.XOpenDisplay(None)
damage_base, damage_error = ctypes.c_int(), ctypes.c_int()
if not d or not xd.XDamageQueryExtension(d, ctypes.byref(damage_base), ctypes.byref(damage_error)):
    sys.exit(1)
def window(title):
    r, p, n, kids = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint(), ctypes.POINTER(ctypes.c_ulong)()
    x.XQueryTree(d, x.XDefaultRootWindow(d), ctypes.byref(r), ctypes.byref(p), ctypes.byref(kids), ctypes.byref(n))
    for i in range(n.value):
        name = ctypes.c_char_p()
        if x.XFetchName(d, kids[i], ctypes.byref(name)) and name.value and title in name.value.decode("utf-8", "replace"):
            return kids[i]
    return 0
w = 0
for _ in range(200):
    w = window(sys.argv[1])
    if w:
        break
    time.sleep(0.05)
if not w:
    sys.exit(1)
x.XSelectInput(d, w, (1 << 15) | (1 << 17))   # ExposureMask, StructureNotifyMask
xd.XDamageCreate(d, w, 0)   # every rectangle drawn, as drawn
x.XSync(d, 0)
print("pronto", flush=True)
event = ctypes.create_string_buffer(192)
mapped, requests, last = False, 0, time.time()
first_drawn, drawings = None, 0
deadline = time.time() + 20
while time.time() < deadline and not (mapped and time.time() - last > 1):
    if not x.XPending(d):
        time.sleep(0.01)
        continue
    x.XNextEvent(d, event)
    kind = ctypes.c_int.from_buffer(event, 0).value
    if kind == 19:   # MapNotify
        mapped, last = True, time.time()
    elif kind == 12 and mapped and ctypes.c_int.from_buffer(event, 56).value == 0:   # the last Expose of a request
        requests, last = requests + 1, time.time()
    elif kind == damage_base.value:   # DamageNotify: its server time (ms) at byte 56, its width at 68
        at = ctypes.c_ulong.from_buffer(event, 56).value
        if first_drawn is None:
            first_drawn = at
        if at - first_drawn < 200 and ctypes.c_ushort.from_buffer(event, 68).value > 16:
            drawings += 1
print(f"{requests} {drawings}" if mapped else "nunca mostrada")
FIM
  expo_pid=$!
  for _ in $(seq 100); do
    grep -q pronto "$work/exposicoes" 2>/dev/null && return 0
    sleep 0.1
  done
  falha "a janela $1 feita de antemão não foi achada"
}

# ---- the student window -------------------------------------------------------------------------
# Made ahead, it is mapped on top of the main window at once: sent to the screen once, not exposed
# in part under the main window and then again when raised.
conta_exposicoes "Cadastro do aluno"
abre Aluno ctrl+a
wait "$expo_pid"
read -r pedidos desenhos < <(tail -n 1 "$work/exposicoes")
[ "$pedidos" = 1 ] || falha "a janela do aluno, ao abrir, foi pedida à tela $pedidos vezes (esperada uma)"
# Opened active: the focus in its search box is in its first drawing, not sent again after it.
[ "$desenhos" = 1 ] || falha "a janela do aluno, ao abrir, foi desenhada $desenhos vezes (esperada uma)"
pintada Aluno
# Opened, its search box has the keyboard: what the secretary types goes there at once.
geometria
[ "$(awk -F'\t' '$1 == "controle" && $10 == "Aluno" && $13 == "foco" { print $11; exit }' "$work/geometria")" = txtPesq ] ||
  falha "a janela do aluno abriu com o teclado fora da caixa de pesquisa"
descoberta Aluno
clica Aluno optRm
clica Aluno txtPesq
digita 1
tecla Return
[ "$(texto Aluno txtNomeAluno)" = "Ana" ] || falha "a pesquisa pelo RM 1 não mostrou a aluna"
roda_sobre Aluno cboSexoAluno cboEstado cboTurma cboEstCivilAluno cboBairro
cabe Aluno
tab_a_vista Aluno 150
clica Aluno Sair
fechou Aluno
linha="$(campo "SELECT Sexo, UF, Turma, Estciv, Bairro FROM tblCadastro WHERE Rm = 1")"
[ "$linha" = "M|SP|01 - Primeiro Ano|Casado|Jardim" ] || falha "a roda do mouse mudou o aluno guardado: $linha"

# A masked box of window $1 typed with $3 (more than its mask holds), left with Tab, entered
# again and left again: it shows what was typed each time, never a number cut to the mask.
digita_a_mais() {
  local janela="$1" caixa="$2" digitado="$3"
  clica "$janela" "$caixa"
  digita "$digitado"
  tecla Tab
  [ "$(texto "$janela" "$caixa")" = "$digitado" ] ||
    falha "$caixa da janela $janela digitado \"$digitado\" mostra \"$(texto "$janela" "$caixa")\" ao sair"
  tecla shift+Tab
  tecla Tab
  [ "$(texto "$janela" "$caixa")" = "$digitado" ] ||
    falha "$caixa da janela $janela digitado \"$digitado\" mostra \"$(texto "$janela" "$caixa")\" ao sair de novo"
}

# A new student with the CPF and CEP boxes entered and left empty: nothing stored for them.
abre Aluno ctrl+a
clica Aluno Novo
# A new student's boxes open once a class is picked (the class box has the focus).
tecla Down
[ -n "$(texto Aluno cboTurma)" ] || falha "a aluna nova ficou sem turma"
clica Aluno txtNomeAluno
digita Bia
for caixa in txtCpfAluno txtCep; do
  clica Aluno "$caixa"
  tecla Tab
done
clica Aluno Gravar
responde Return   # "Gravado com sucesso.", and the window closes
fechou Aluno
vazios="$(campo "SELECT quote(Cpf) || ' ' || quote(CEP) FROM tblCadastro WHERE Nome = 'Bia'")"
[ -n "$vazios" ] || falha "a aluna nova não foi guardada"
case "$vazios" in
  *[0-9.-]*) falha "o CPF e o CEP deixados vazios foram guardados como $vazios" ;;
esac

# ---- names typed and pasted: stored as they are seen, never half a character ----------------------
# The surname box takes 20 units: an emoji typed as the 20th character would need 21 and is
# refused whole; one unit freed, it goes in whole. The name is pasted through the X clipboard with
# blanks and a right-to-left mark before it and a NUL and a bell inside.
abre Aluno ctrl+a
clica Aluno Novo
tecla Down
clica Aluno txtSobrenomeAluno
digita "dos santos oliveira"
digita "😀"
[ "$(texto Aluno txtSobrenomeAluno)" = "dos santos oliveira" ] ||
  falha "o emoji além do limite do sobrenome entrou: \"$(texto Aluno txtSobrenomeAluno)\""
tecla BackSpace
# xdotool types an emoji through a key it maps for the moment; under load the program may read
# the key before the mapping and get nothing: the box then still shows the 19 letters, so the key
# is sent again (a half character would show, and fail below).
for _ in 1 2 3; do
  digita "😀"
  [ "$(texto Aluno txtSobrenomeAluno)" = "dos santos oliveir" ] || break
done
[ "$(texto Aluno txtSobrenomeAluno)" = "dos santos oliveir😀" ] ||
  falha "o emoji que cabe no sobrenome não entrou inteiro: \"$(texto Aluno txtSobrenomeAluno)\""
printf '  \xe2\x80\x8fJOS\xc3\x89\0da\a silva ' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
xclip_pid=$!
sleep 0.5
clica Aluno txtNomeAluno
tecla ctrl+v
kill "$xclip_pid" 2>/dev/null
wait "$xclip_pid" 2>/dev/null
[ "$(texto Aluno txtNomeAluno)" = "  JOSÉ da silva " ] ||
  falha "o nome colado ficou \"$(texto Aluno txtNomeAluno)\""
clica Aluno Gravar
responde Return   # "Gravado com sucesso."
fechou Aluno
[ "$(campo "SELECT Nome = 'José da Silva' AND SobreNome = 'dos Santos Oliveir' || char(128512)
             FROM tblCadastro WHERE Rm = (SELECT max(Rm) FROM tblCadastro)")" = 1 ] ||
  falha "o nome e o sobrenome foram guardados como $(campo "SELECT hex(Nome), hex(SobreNome) FROM tblCadastro WHERE Rm = (SELECT max(Rm) FROM tblCadastro)")"

# Pastes the bytes printf makes of $1 into the box with the keyboard, through the X clipboard.
cola() {
  printf "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  xclip_pid=$!
  sleep 0.5
  tecla ctrl+v
  kill "$xclip_pid" 2>/dev/null
  wait "$xclip_pid" 2>/dev/null
}
# Types $3 into box $2 of window $1 as one key, sent again (up to three times) while the box still
# shows what it showed before: xdotool maps such a character to a key for the moment, and under
# load the program may read the key before the mapping and get nothing.
digita_um() {
  local antes
  antes="$(texto "$1" "$2")"
  for _ in 1 2 3; do
    digita "$3"
    [ "$(texto "$1" "$2")" = "$antes" ] || return 0
  done
}

# A name pasted with its accent as a mark of its own (as some programs and PDFs give it) is stored
# composed, and a surname pasted with blanks around it is trimmed before the box's 20 letters
# count: the search typed "Âng" finds the student.
abre Aluno ctrl+a
clica Aluno Novo
tecla Down
clica Aluno txtNomeAluno
cola 'A\xcc\x82ngela'
clica Aluno txtSobrenomeAluno
cola '  da silva dos santos  '
[ "$(texto Aluno txtSobrenomeAluno)" = "da silva dos santos" ] ||
  falha "o sobrenome colado com espaços ficou \"$(texto Aluno txtSobrenomeAluno)\""
clica Aluno Gravar
responde Return   # "Gravado com sucesso."
fechou Aluno
[ "$(campo "SELECT Nome = 'Ângela' AND SobreNome = 'da Silva dos Santos'
             FROM tblCadastro WHERE Rm = (SELECT max(Rm) FROM tblCadastro)")" = 1 ] ||
  falha "o nome e o sobrenome colados foram guardados como $(campo "SELECT hex(Nome), hex(SobreNome) FROM tblCadastro WHERE Rm = (SELECT max(Rm) FROM tblCadastro)")"
abre Aluno ctrl+a
clica Aluno optNome
clica Aluno txtPesq
digita "Âng"
tecla Return
foca Pesquisa
geometria
xy="$(awk -F'\t' '$1 == "linha" && $10 == "Pesquisa" && $11 == "grade" && $8 > 0 && $9 > 0 {
        print int($6 + $8 / 2), int($7 + $9 / 2); exit }' "$work/geometria")"
[ -n "$xy" ] || falha "a lista da pesquisa não mostra linha alguma"
xdotool mousemove --sync $xy click 1
sleep 0.4
fechou Pesquisa
[ "$(texto Aluno txtNomeAluno)" = "Ângela" ] ||
  falha "a pesquisa por \"Âng\" não achou a aluna de nome colado: mostra \"$(texto Aluno txtNomeAluno)\""

# Notes pasted with control characters: the line break and the tab stay, the bell, vertical tab,
# escape, backspace and NUL go, the rest is stored whole.
clica Aluno Observação
foca Observacoes
clica Observacoes txtObs
cola 'alérgico\a a\vamendoim\x1b e\b leite\0!\n\tovo'
fecha Observacoes
fechou Observacoes
clica Aluno Sair
fechou Aluno
[ "$(campo "SELECT Observ = 'alérgico aamendoim e leite!' || char(10) || char(9) || 'ovo'
             FROM tblCadastro WHERE Nome = 'Ângela'")" = 1 ] ||
  falha "a observação colada foi guardada como $(campo "SELECT hex(Observ) FROM tblCadastro WHERE Nome = 'Ângela'")"

# The school's "Nº" takes 4 units: a flag or an emoji with its skin tone typed at the limit is
# left out whole (its first part typed goes too), never kept in half; "123é" pasted with its accent
# apart is composed and fits. The "DDD" (2) refuses a flag pasted whole.
foca Principal
clica Principal Empresa
foca Empresa
ddd_antes="$(campo "SELECT quote(DDD) FROM Empresa")"
clica Empresa txtNro
tecla ctrl+a BackSpace
digita 12
digita_um Empresa txtNro $'\U0001F1E7'
[ "$(texto Empresa txtNro)" = "12"$'\U0001F1E7' ] || falha "a primeira metade da bandeira não entrou no Nº"
digita_um Empresa txtNro $'\U0001F1F7'
[ "$(texto Empresa txtNro)" = "12" ] || falha "a bandeira digitada no limite do Nº ficou \"$(texto Empresa txtNro)\""
digita_um Empresa txtNro $'\U0001F44D'
digita_um Empresa txtNro $'\U0001F3FD'
[ "$(texto Empresa txtNro)" = "12" ] || falha "o emoji com tom de pele no limite do Nº ficou \"$(texto Empresa txtNro)\""
tecla ctrl+a
cola '123e\xcc\x81'
[ "$(texto Empresa txtNro)" = "123é" ] || falha "\"123é\" colado com o acento à parte ficou \"$(texto Empresa txtNro)\""
clica Empresa txtDDD
cola '\xf0\x9f\x87\xa7\xf0\x9f\x87\xb7'
[ -z "$(texto Empresa txtDDD)" ] || falha "a bandeira colada no DDD ficou \"$(texto Empresa txtDDD)\""
fecha Empresa
fechou Empresa
[ "$(campo "SELECT Numero = '123é' FROM Empresa")" = 1 ] ||
  falha "o Nº foi guardado como $(campo "SELECT hex(Numero) FROM Empresa")"
[ "$(campo "SELECT quote(DDD) FROM Empresa")" = "$ddd_antes" ] ||
  falha "o DDD era $ddd_antes e foi guardado como $(campo "SELECT quote(DDD) FROM Empresa")"

# A new student with a digit too many in the CPF and in the CEP: stored as typed.
abre Aluno ctrl+a
clica Aluno Novo
tecla Down
clica Aluno txtNomeAluno
digita Caio
digita_a_mais Aluno txtCpfAluno 123456789091
digita_a_mais Aluno txtCep 130151000
clica Aluno Gravar
responde Return
fechou Aluno
linha="$(campo "SELECT Cpf || '|' || CEP FROM tblCadastro WHERE Nome = 'Caio'")"
[ "$linha" = "123456789091|130151000" ] || falha "o CPF e o CEP com um número a mais foram guardados como \"$linha\""

# ---- the class register --------------------------------------------------------------------------
abre Turmas ctrl+t
pintada Turmas
cabe Turmas
[ "$(texto Turmas txtNome)" = "Primeiro Ano" ] || falha "o cadastro de turmas não mostrou a primeira turma"
roda_sobre Turmas cboPeriodo
fecha Turmas
fechou Turmas
[ "$(campo "SELECT TurPeriodo FROM tblTurmas WHERE TurCodigo = 1")" = "Tarde" ] ||
  falha "a roda do mouse mudou o período guardado: $(campo "SELECT TurPeriodo FROM tblTurmas WHERE TurCodigo = 1")"

# ---- the teacher window: the wheel, and a CPF and CEP typed with their punctuation -------------------
abre Professor ctrl+p
pintada Professor
cabe Professor
clica Professor optCod
clica Professor txtPesq
digita 1
tecla Return
[ "$(texto Professor txtNome)" = "Bruno Dias" ] || falha "a pesquisa pelo código 1 não mostrou o professor"
roda_sobre Professor cboEstCivil cboBairro
fecha Professor
fechou Professor
linha="$(campo "SELECT EstCiv, Bairro FROM tblProfessores WHERE codigo = 1")"
[ "$linha" = "Casado|Jardim" ] || falha "a roda do mouse mudou o professor guardado: $linha"

# Saves the teacher shown, answers the confirmation if one comes, and closes the window.
grava_professor() {
  clica Professor Gravar
  geometria
  if [ -n "$(awk -F'\t' '$1 == "janela" && $12 == "QMessageBox"' "$work/geometria")" ]; then responde Return; fi
  geometria
  [ -n "$(numero_x Professor)" ] && fecha Professor
  fechou Professor
}

# A new teacher with the CPF and CEP typed whole, punctuation included: kept as typed.
abre Professor ctrl+p
clica Professor Novo
clica Professor txtNome
digita "Carla Reis"
clica Professor txtCpf
digita "123.456.789-09"
tecla Tab
clica Professor txtCep
digita "13015-100"
tecla Tab
grava_professor
linha="$(campo "SELECT proCPF, proCEP FROM tblProfessores WHERE proNome = 'Carla Reis'")"
[ "$linha" = "123.456.789-09|13015-100" ] ||
  falha "o CPF e o CEP digitados inteiros foram guardados como \"$linha\""

# A new teacher with a digit too many in the CPF and in the CEP: stored as typed.
abre Professor ctrl+p
clica Professor Novo
clica Professor txtNome
digita "Davi Reis"
digita_a_mais Professor txtCpf 123456789091
digita_a_mais Professor txtCep 130151000
grava_professor
linha="$(campo "SELECT proCPF, proCEP FROM tblProfessores WHERE proNome = 'Davi Reis'")"
[ "$linha" = "123456789091|130151000" ] || falha "o CPF e o CEP com um número a mais foram guardados como \"$linha\""

# ---- the batch dialog: nothing is stored, the boxes show what they had -----------------------------
abre Tela1DigitacaoNotas ctrl+l
pintada Tela1DigitacaoNotas
cabe Tela1DigitacaoNotas
roda_sobre Tela1DigitacaoNotas cboTurma cboBimestre cboAno
clica Tela1DigitacaoNotas Cancela
fechou Tela1DigitacaoNotas

# ---- the backup window: a file dropped on a folder is copied into that folder ----------------------
mkdir -p "$work/copias"
abre Backup F11
pintada Backup
cabe Backup
# The destination list starts at the folder the program was started from, selected; opened by a
# double click, it shows its folders.
pasta="$(basename "$work")"
# The middle of the row of list $1 showing $2, once it is in view and still (the folders are
# read in the background); empty after 10 seconds without.
linha_de() {
  local xy antes=""
  for _ in $(seq 50); do
    geometria
    xy="$(awk -F'\t' -v v="$1" -v t="$2" '$1 == "linha" && $11 == v && $14 == t && $8 > 0 && $9 > 4 {
            print int($6 + $8 / 2), int($7 + $9 / 2); exit }' "$work/geometria")"
    [ -n "$xy" ] && [ "$xy" = "$antes" ] && { echo "$xy"; return 0; }
    antes="$xy"
    sleep 0.2
  done
}
alvo=""
for _ in 1 2 3; do
  xy="$(linha_de DirDestino "$pasta")"
  [ -n "$xy" ] || falha "a pasta $pasta não está à vista no Destino"
  xdotool mousemove --sync $xy click --repeat 2 --delay 80 1
  alvo="$(linha_de DirDestino copias)"
  [ -n "$alvo" ] && break
done
[ -n "$alvo" ] || falha "a pasta copias não apareceu no Destino"
arquivo="$(linha_de File1 quorvantis.mdb)"
[ -n "$arquivo" ] || falha "o banco não está à vista na lista de arquivos"
xdotool mousemove --sync $arquivo click 1
sleep 0.5
set -- $arquivo
xdotool mousemove --sync $arquivo mousedown 1
for passo in 5 10 20 30; do
  xdotool mousemove --sync "$(($1 + passo))" "$(($2 + passo))"
  sleep 0.1
done
xdotool mousemove --sync $alvo
sleep 0.5
# Found again right before the drop (the list may have scrolled meanwhile): the pointer rests on
# the row where it stands now.
alvo="$(linha_de DirDestino copias)"
[ -n "$alvo" ] || falha "a pasta copias saiu de vista no Destino durante o arrasto"
xdotool mousemove --sync $alvo
sleep 0.3
xdotool mouseup 1
responde Return
# Where the drop landed: the folder under the pointer, copias.
case "$mensagem" in
  *"Copiado(s) com sucesso"*) ;;
  *) falha "o banco solto sobre a pasta copias deu a mensagem \"$mensagem\"" ;;
esac
fechou Backup
[ -f "$work/copias/quorvantis.mdb" ] || falha "o banco solto sobre a pasta copias não foi copiado para ela"
[ ! -e "$work/quorvantis.mdb" ] || falha "o banco solto sobre a pasta copias foi copiado para a pasta escolhida antes"
[ "$(sqlite3 "$work/copias/quorvantis.mdb" "SELECT count(*) FROM tblProfessores")" = 3 ] ||
  falha "a cópia do banco não tem os professores do banco"

# ---- the bimester minutes inside the main window: its own Alt letter is its own -------------------
# Opened by keys from the menu "Relatórios" > "Atas" > "Bimestral"; Alt+C then presses its
# "Confirma" (no grade of 2002: the message says so), not the main menu "Cadastros".
foca Principal
tecla alt+c Right Right s Return
for _ in $(seq 50); do
  geometria
  [ -n "$(controle Principal cmdConfirma)" ] && break
  sleep 0.1
done
[ -n "$(controle Principal cmdConfirma)" ] || falha "a ata bimestral não abriu dentro da janela principal"
awk -F'\t' '$1 == "controle" && $10 == "Principal" && $13 == "foco" { print $11 }' "$work/geometria" |
  grep -qx 'cbo\(Turma\|Bimestre\|Ano\)' || clica Principal cboAno
tecla alt+c
geometria
[ -z "$(awk -F'\t' '$1 == "janela" && $12 == "QMenu"' "$work/geometria")" ] ||
  falha "Alt+C na ata bimestral abriu o menu da janela principal"
responde Return   # "Não há dados a serem impressos."

encerra
echo "ok"
