#!/usr/bin/env bash
# scripts/setup on a machine where a package is missing: as root it installs with apt-get, as a
# user with sudo through sudo, and as a user without sudo it stops and tells the person what to
# run as root. Every outside command it reaches is a stub on PATH; nothing is installed or built.
# Usage: test_setup.sh <path of scripts/setup>
set -uo pipefail
setup="$1"
bash_bin="$(command -v bash)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FALHOU ($caso): $*" >&2; failures=$((failures + 1)); }

# bin/ holds only the stubs and the few real tools the script needs; sudo only when asked for.
prepare() {
  rm -rf "$work/bin" "$work/log" "$work/build"
  mkdir -p "$work/bin" "$work/build"
  : >"$work/log"
  for t in dirname grep cat; do ln -s "$(command -v "$t")" "$work/bin/$t"; done
  stub id 'echo "$STUB_UID"'
  # Every package is installed but the one named in STUB_MISSING.
  stub dpkg-query 'for p; do :; done
[ "$p" = "$STUB_MISSING" ] && { printf "unknown ok not-installed"; exit 1; }
printf "install ok installed"'
  stub apt-get 'echo "apt-get $*" >>"$STUB_LOG"'
  stub cmake 'echo "cmake $*" >>"$STUB_LOG"'
  stub flock 'shift; "$@"'
  stub nproc 'echo 4'
}
stub() { printf '#!%s\n%s\n' "$bash_bin" "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
run() {
  env -i PATH="$work/bin" HOME="$work" STUB_LOG="$work/log" STUB_MISSING=sqlite3 QV_BUILD_DIR="$work/build" \
      STUB_UID="$1" ${2:+QV_JOBS=$2} "$bash_bin" "$setup" >"$work/out" 2>"$work/err"
}

caso="usuário sem sudo"
prepare
run 1000
status=$?
[ "$status" -ne 0 ] || fail "terminou com sucesso"
grep -q "sqlite3" "$work/err" || fail "não nomeia o pacote: $(cat "$work/err")"
grep -qF "su -c 'apt-get update && apt-get install -y sqlite3'" "$work/err" || fail "sem o comando do root: $(cat "$work/err")"
grep -qF "./scripts/run de novo" "$work/err" || fail "não diz como continuar: $(cat "$work/err")"
grep -q "sudo: command not found\|comando não encontrado" "$work/err" && fail "tentou o sudo: $(cat "$work/err")"
[ -s "$work/log" ] && fail "instalou ou construiu: $(cat "$work/log")"

caso="usuário com sudo"
prepare
stub sudo 'echo "sudo $*" >>"$STUB_LOG"; "$@"'
run 1000 2 || fail "falhou: $(cat "$work/err")"
grep -qx "sudo apt-get install -y -qq sqlite3" "$work/log" || fail "não instalou pelo sudo: $(cat "$work/log")"
grep -qx "apt-get install -y -qq sqlite3" "$work/log" || fail "o apt-get não rodou: $(cat "$work/log")"
grep -qx "cmake --build $work/build --parallel 2" "$work/log" || fail "QV_JOBS não chegou ao build: $(cat "$work/log")"

caso="root"
prepare
run 0 || fail "falhou: $(cat "$work/err")"
grep -qx "apt-get install -y -qq sqlite3" "$work/log" || fail "não instalou: $(cat "$work/log")"
grep -q "^sudo" "$work/log" && fail "usou o sudo: $(cat "$work/log")"
grep -qx "cmake --build $work/build --parallel 4" "$work/log" || fail "sem QV_JOBS não usou um por processador: $(cat "$work/log")"

caso="nada faltando, sem sudo"
prepare
env -i PATH="$work/bin" HOME="$work" STUB_LOG="$work/log" STUB_MISSING= QV_BUILD_DIR="$work/build" STUB_UID=1000 \
    "$bash_bin" "$setup" >"$work/out" 2>"$work/err" || fail "falhou: $(cat "$work/err")"
grep -q "^apt-get" "$work/log" && fail "instalou sem faltar nada: $(cat "$work/log")"
grep -q "^cmake --build" "$work/log" || fail "não construiu: $(cat "$work/log")"

[ "$failures" -eq 0 ] && echo "scripts/setup: tudo certo"
exit "$failures"
