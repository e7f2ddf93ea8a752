# The installed program on a real X display, driven as a person does: sourced by the tests that
# install with ./scripts/run and use the program through Xvfb and xdotool.
# The sourcing script sets root (source folder) and build (build folder) first; this sets work
# (a temporary folder, removed at the end) and dest (the program folder inside it).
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

# An X server of its own, on a display number nobody uses (it picks it and says which), of the
# secretary's laptop unless told ("1280x800").
inicia_x() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1366x768}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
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

# The first user registered by keys at the login of a database with none, and logged in.
primeiro_usuario() {
  local login pergunta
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
  digita "${1:-secretaria}"
  tecla Return
  digita "${2:-abc123}"
  tecla Return Return
  entrou
}
