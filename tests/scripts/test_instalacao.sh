#!/usr/bin/env bash
# The README's commands as a user meets them: ./scripts/run installs into a new program folder,
# the installed program starts on a real X display (Xvfb), and the first user is registered and
# logged in by keys through the X server; then the same folder is installed over, with a
# database of an earlier version left in place as an office's would be, and the program brings
# it up to date at the login, losing nothing.
# Usage: test_instalacao.sh <source folder> <build folder>
set -uo pipefail
root="$1"
build="$2"
for t in Xvfb xdotool sqlite3; do
  command -v "$t" >/dev/null || { echo "falta o comando $t (./scripts/setup o instala)" >&2; exit 1; }
done
work="$(mktemp -d)"
dest="$work/programa"
xvfb_pid=""
prog_pid=""
encerra() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null && wait "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  prog_pid=""
  xvfb_pid=""
}
trap 'encerra; rm -rf "$work"' EXIT
falha() {
  echo "FALHOU: $*" >&2
  [ -s "$work/programa.log" ] && { echo "--- saída do programa:" >&2; tail -n 20 "$work/programa.log" >&2; }
  exit 1
}

instala() {
  QV_NO_START=1 QV_BUILD_DIR="$build" "$root/scripts/run" "$dest" >"$work/run.log" 2>&1 ||
    { cat "$work/run.log" >&2; falha "./scripts/run $dest"; }
}

# An X server of its own, on a display number nobody uses (it picks it and says which).
inicia_x() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || falha "o Xvfb não começou: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

inicia_programa() {
  (cd "$work" && exec env QT_QPA_PLATFORM=xcb HOME="$work" "$dest/quorvantis") >"$work/programa.log" 2>&1 &
  prog_pid=$!
}

# The id of the visible window whose name matches, waiting up to 20 seconds; fails when the
# program ended meanwhile. (A failure inside $(…) ends only that subshell: callers add "|| exit 1".)
janela() {
  local w
  for _ in $(seq 200); do
    w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)"
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$prog_pid" 2>/dev/null || falha "o programa terminou esperando a janela \"$1\""
    sleep 0.1
  done
  falha "a janela \"$1\" não apareceu"
}

# Waits until the window with the keyboard is another than $1 (a message box came up or went).
outra_em_foco() {
  local f
  for _ in $(seq 100); do
    f="$(xdotool getwindowfocus 2>/dev/null)"
    [ -n "$f" ] && [ "$f" != "$1" ] && { echo "$f"; return 0; }
    kill -0 "$prog_pid" 2>/dev/null || falha "o programa terminou"
    sleep 0.1
  done
  falha "nenhuma janela nova tomou o teclado"
}

tecla() { xdotool key --delay 50 "$@"; sleep 0.3; }
digita() { xdotool type --delay 50 "$1"; sleep 0.2; }

# The login window, with the keyboard.
entrada() {
  local w
  w="$(janela 'QUORVANTIS- Vers')" || exit 1
  xdotool windowfocus --sync "$w"
  sleep 0.3
  echo "$w"
}

# Logged in: the main window is up.
entrou() {
  janela ' - quorvantis - Vers' >/dev/null
}

# ---- first install, first registration ---------------------------------------------------------
instala
[ -e "$dest/quorvantis.mdb" ] || falha "nenhum banco de dados entregue em $dest"
inicia_x
inicia_programa
login="$(entrada)" || exit 1
digita 6402
tecla Return
digita "Lume Cravo"
tecla Return Return
pergunta="$(outra_em_foco "$login")" || exit 1   # "Cadastrar novo usuário ?"
tecla Return
outra_em_foco "$pergunta" >/dev/null   # the help
tecla Escape
xdotool windowfocus --sync "$login"
digita "secretaria"
tecla Return
digita "abc123"
tecla Return Return
entrou
nome="$(sqlite3 "$dest/quorvantis.mdb" "SELECT Nome FROM Usuarios")"
[ "$nome" = "Secretaria" ] || falha "o usuário guardado é \"$nome\""
encerra

# ---- the same folder installed over, with a database of an earlier version in place -------------
versoes="$root/tests/platform/versoes"
anterior="$(ls "$versoes"/v*.sql | sort | tail -n 1)"
atual="$(grep -E '^[0-9]+ ' "$root/database/versions" | tail -n 1 | cut -d' ' -f1)"
rm -f "$dest/quorvantis.mdb"
sqlite3 "$dest/quorvantis.mdb" <"$anterior" || falha "não montou o banco de $anterior"
sqlite3 "$dest/quorvantis.mdb" "INSERT INTO Usuarios (Nome, senha) VALUES ('Antiga', 'senha7')" ||
  falha "não gravou o usuário no banco anterior"
velha="$(sqlite3 "$dest/quorvantis.mdb" "PRAGMA user_version")"
[ "$velha" -lt "$atual" ] || falha "o banco de $anterior já é da versão $velha"
instala
grep -q "mantido" "$work/run.log" || falha "a instalação não manteve o banco: $(cat "$work/run.log")"
inicia_x
inicia_programa
login="$(entrada)" || exit 1
digita "antiga"
tecla Return
digita "SENHA7"
tecla Return Return
entrou
[ "$(sqlite3 "$dest/quorvantis.mdb" "PRAGMA user_version")" = "$atual" ] ||
  falha "o banco ficou na versão $(sqlite3 "$dest/quorvantis.mdb" "PRAGMA user_version"), não na $atual"
[ "$(sqlite3 "$dest/quorvantis.mdb" "SELECT Nome FROM tblCadastro WHERE Rm = 31")" = "Ana" ] ||
  falha "o aluno do banco anterior se perdeu"
[ "$(sqlite3 "$dest/quorvantis.mdb" "PRAGMA integrity_check")" = "ok" ] || falha "o banco não está íntegro"
encerra
echo "ok"
