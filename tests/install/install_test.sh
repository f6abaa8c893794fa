#!/usr/bin/env bash
# Installs into a temporary prefix, runs the installed programs from another
# folder with a new home, then uninstalls as the README says: nothing is left.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
fail() { echo "FALHA: $*" >&2; exit 1; }
work=$(mktemp -d)
manifest="$build/install_manifest.txt"
# A developer's own install manifest survives the test.
[ -f "$manifest" ] && cp "$manifest" "$work/manifest.saved"
cleanup() {
  if [ -f "$work/manifest.saved" ]; then cp "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap cleanup EXIT
prefix="$work/prefijo com espaço"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/tavrim18 bin/garnel share/garnel/GARNEL.INI share/garnel/som/letras/_97.wav \
         share/garnel/som/difones/DIFONES3.IND share/man/man1/tavrim18.1 share/man/man1/garnel.1 \
         share/man/en/man1/tavrim18.1 share/man/en/man1/garnel.1 share/applications/tavrim18.desktop \
         share/icons/hicolor/scalable/apps/tavrim18.svg; do
  [ -e "$prefix/$f" ] || fail "não instalado: $f"
done

home="$work/home" run="$work/elsewhere"
mkdir -p "$home" "$run"
cd "$run"
printf 'wait 3000\nkey Right\nwait 1500\n' > keys.txt
env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  "$prefix/bin/tavrim18" --headless --script keys.txt --trace trace.txt 2>stderr.txt \
  || fail "tavrim18 instalado saiu com erro: $(cat stderr.txt)"
grep -qx 'say "Tavrim 18"' trace.txt || fail "tavrim18 instalado não disse o título: $(cat trace.txt)"
grep -qx 'click' trace.txt || fail "tavrim18 instalado não tocou o clique"
ini="$home/.config/garnel/GARNEL.INI"
[ -f "$ini" ] || fail "a primeira execução não criou $ini"
grep -qx "DIRLETRAS=$prefix/share/garnel/som/letras/" "$ini" || fail "GARNEL.INI não aponta para os dados: $(grep DIRLETRAS "$ini")"

env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  "$prefix/bin/garnel" say --headless --trace say.txt "olá, 42" 2>stderr.txt || fail "garnel say: $(cat stderr.txt)"
grep -q '^words "quarenta e dois"' say.txt || fail "garnel say instalado não leu o número: $(cat say.txt)"

cd "$src"
cmake --build "$build" --target uninstall >/dev/null
left=$(find "$prefix" -mindepth 1 | head -5)
[ -z "$left" ] || fail "a desinstalação deixou: $left"
echo "instalado, usado de outra pasta e desinstalado sem sobras"
