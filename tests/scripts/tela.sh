# The installed program on a real X display, driven as a person does: sourced by the tests that
# install with ./scripts/run and use the program through Xvfb and xdotool.
# The sourcing script sets root (source folder) and build (build folder) first; this sets work
# (a temporary folder, removed at the end) and dest (the program folder inside it).
for t in Xvfb xdotool xclip sqlite3 convert python3; do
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
# QV_TELA_FOTOS naming a folder keeps there the screen and the controls' places at a failure.
falha() {
  echo "FALHOU: $*" >&2
  if [ -n "${QV_TELA_FOTOS:-}" ] && [ -s "$work/Xvfb_screen0" ]; then
    convert "xwd:$work/Xvfb_screen0" "png:$QV_TELA_FOTOS/falha.png" 2>/dev/null
    [ -s "$work/geometria" ] && cp "$work/geometria" "$QV_TELA_FOTOS/"
  fi
  [ -s "$work/programa.log" ] && { echo "--- saída do programa:" >&2; tail -n 20 "$work/programa.log" >&2; }
  [ -s "$work/xvfb.log" ] && { echo "--- saída do Xvfb:" >&2; tail -n 20 "$work/xvfb.log" >&2; }
  exit 1
}

instala() {
  QV_NO_START=1 QV_BUILD_DIR="$build" "$root/scripts/run" "$dest" >"$work/run.log" 2>&1 ||
    { cat "$work/run.log" >&2; falha "./scripts/run $dest"; }
}

# An X server of its own, on a display number nobody uses (it picks it and says which), of the
# secretary's laptop unless told ("1280x800"). A server that said its number and then could not
# be reached is started again. -noreset: by default the server resets when its last client leaves
# and drops a client that connected meanwhile; the program, started right after xdotool's check
# left, was dropped so ("could not connect to display").
inicia_x() {
  local tentativa
  for tentativa in 1 2 3 4 5; do
    exec 3>"$work/display"
    # The screen as shown is kept in a file ($work/Xvfb_screen0, XWD): asking the server for the
    # root window's picture (xwd -root) gave windows opened after the first as black there.
    Xvfb -displayfd 3 -screen 0 "${1:-1366x768}x24" -nolisten tcp -noreset -fbdir "$work" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(head -n 1 "$work/display")"
      for _ in $(seq 20); do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
      done
    fi
    echo "o Xvfb (tentativa $tentativa) não atendeu: $(cat "$work/xvfb.log")" >&2
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    sleep 0.$((RANDOM % 10))
  done
  falha "o Xvfb não começou: $(cat "$work/xvfb.log")"
}

# The program sees a /tmp of its own, holding only $work (and the X server's sockets): the backup
# window's tree of the whole disk shows rows there that no other program moves by making and
# removing folders in the shared /tmp. Where no mount namespace can be made (user namespaces turned
# off), it sees the shared /tmp, and tmp_propria stays empty.
tmp_propria=""
inicia_programa() {
  local comando=(env QT_QPA_PLATFORM=xcb HOME="$work" QV_GEOMETRIA="$work/geometria" "$dest/quorvantis")
  if unshare -rm sh -c 'mount -t tmpfs tmpfs /tmp' 2>/dev/null; then
    tmp_propria=1
    # Started in $work, which is bound at its own path into the new /tmp; the X server's sockets
    # are reached by their abstract names, and in /tmp/.X11-unix bound there too. mount -c: the
    # folder already open ("." and fd 8) is bound, not its name looked up again under the new /tmp.
    comando=(unshare -rm sh -c '
      [ -d /tmp/.X11-unix ] && exec 8</tmp/.X11-unix
      mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -p "$1" && mount -c --bind . "$1" || exit 97
      if [ -e /proc/self/fd/8 ]; then mkdir /tmp/.X11-unix && mount -c --bind /proc/self/fd/8 /tmp/.X11-unix; fi
      exec 8<&-
      cd "$1" && shift && exec "$@"' sh "$work" "${comando[@]}")
  fi
  (cd "$work" && exec "${comando[@]}") >"$work/programa.log" 2>&1 &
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

# ---- where the controls stand (the program writes it on SIGUSR1: platform/windows/GeometryReport.h)
# Lines of tab-separated fields: kind x y w h vx vy vw vh window name class flags text.

# Asks the program where its windows and controls stand now, into $work/geometria.
geometria() {
  rm -f "$work/geometria"
  kill -USR1 "$prog_pid" 2>/dev/null || falha "o programa terminou"
  for _ in $(seq 200); do
    [ -s "$work/geometria" ] && return 0
    sleep 0.05
  done
  falha "o programa não disse onde estão os controles"
}

# The line of the control named (or showing the text) $2 in the window named $1, from the last
# geometria; the first such.
controle() {
  awk -F'\t' -v j="$1" -v n="$2" '$1 == "controle" && $10 == j && ($11 == n || $14 == n) { print; exit }' \
    "$work/geometria"
}

# The text a control shows, asked now.
texto() {
  geometria
  controle "$1" "$2" | cut -f 14
}

# The middle of the part in view of a control of a window ("x y"), asked now; fails when none
# of it is in view.
centro() {
  local l
  geometria
  l="$(controle "$1" "$2")"
  [ -n "$l" ] || falha "a janela $1 não mostra o controle $2"
  echo "$l" | awk -F'\t' '$8 > 0 && $9 > 0 { print int($6 + $8 / 2), int($7 + $9 / 2); ok = 1 }
                           END { exit !ok }' || falha "o controle $2 da janela $1 não está à vista"
}

aponta() {
  local xy
  xy="$(centro "$1" "$2")" || exit 1
  xdotool mousemove --sync $xy
  sleep 0.2
}

clica() {
  aponta "$1" "$2"
  xdotool click 1
  sleep 0.4
}

# The window (by name) shown with the keyboard: waits until the program says so.
ativa() {
  for _ in $(seq 100); do
    geometria
    awk -F'\t' -v j="$1" '$1 == "janela" && $10 == j && $13 ~ / ativa/ { ok = 1 } END { exit !ok }' \
      "$work/geometria" && return 0
    kill -0 "$prog_pid" 2>/dev/null || falha "o programa terminou esperando a janela $1"
    sleep 0.1
  done
  falha "a janela $1 não está à frente"
}

# The window named $1 once shown, given the keyboard (no window manager does it here).
foca() {
  local id
  for _ in $(seq 100); do
    geometria
    id="$(numero_x "$1")"
    [ -n "$id" ] && break
    kill -0 "$prog_pid" 2>/dev/null || falha "o programa terminou esperando a janela $1"
    sleep 0.1
  done
  [ -n "$id" ] || falha "a janela $1 não apareceu"
  xdotool windowfocus --sync "$id"
  sleep 0.3
}

# The X window number of the window named $1, from the last geometria.
numero_x() {
  awk -F'\t' -v j="$1" '$1 == "janela" && $10 == j { sub(/^x:/, "", $13); sub(/ .*/, "", $13); print $13; exit }' \
    "$work/geometria"
}

# Closes the window named $1 as a window manager's close box does (WM_DELETE_WINDOW).
fecha() {
  local id
  geometria
  id="$(numero_x "$1")"
  [ -n "$id" ] || falha "a janela $1 não está aberta para fechar"
  python3 - "$id" <<'FIM' || falha "não fechou a janela $1"
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]
d = x.XOpenDisplay(None)
w = int(sys.argv[1])
e = ClientMessage(type=33, window=w, format=32)   # ClientMessage
e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, w, 0, 0, ctypes.byref(e))
x.XFlush(d)
FIM
  sleep 0.5
}

# The window (by name) is painted: its place on the screen is not all of one colour.
pintada() {
  local l cores
  geometria
  l="$(awk -F'\t' -v j="$1" '$1 == "janela" && $10 == j { print $2, $3, $4, $5; exit }' "$work/geometria")"
  [ -n "$l" ] || falha "a janela $1 não está na tela"
  set -- "$1" $l
  cores="$(convert "xwd:$work/Xvfb_screen0" -crop "${4}x${5}+${2}+${3}" +repage -format %k info:)"
  [ "${cores:-1}" -gt 1 ] || falha "a janela $1 não foi pintada (uma cor só)"
}

