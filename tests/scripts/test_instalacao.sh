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
. "$root/tests/scripts/tela.sh"

# ---- first install, first registration ---------------------------------------------------------
instala
[ -e "$dest/quorvantis.mdb" ] || falha "nenhum banco de dados entregue em $dest"
inicia_x
inicia_programa
primeiro_usuario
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
