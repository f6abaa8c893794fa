#!/usr/bin/env bash
# Installs into a prefix laid out as Debian's /usr/local (its standard
# folders already there) and into a new one, runs the installed programs
# from another folder with a new home, then uninstalls as the README says:
# each prefix is left exactly as it was.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
fail() { echo "FALHA: $*" >&2; exit 1; }
work=$(mktemp -d)
# A developer's own install records survive the test.
for f in install_manifest.txt install_folders.txt; do
  [ -f "$build/$f" ] && cp "$build/$f" "$work/$f.saved"
done
cleanup() {
  for f in install_manifest.txt install_folders.txt; do
    if [ -f "$work/$f.saved" ]; then cp "$work/$f.saved" "$build/$f"; else rm -f "$build/$f"; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
listing() { (cd "$1" && find . -printf '%p %y %m %l\n' | LC_ALL=C sort); }
uninstall() { (cd "$src" && cmake --build "$build" --target uninstall >/dev/null); }

# What base-files makes in /usr/local, the man link included.
usr="$work/usr local"
mkdir -p "$usr"/{bin,etc,games,include,lib,sbin,share/man,src}
ln -s share/man "$usr/man"
before=$(listing "$usr")
cmake --install "$build" --prefix "$usr" >/dev/null
# Installed again over itself, as an upgrade does.
cmake --install "$build" --prefix "$usr" >/dev/null
for f in bin/tavrim18 bin/garnel share/garnel/GARNEL.INI share/garnel/som/letras/_97.wav \
         share/garnel/som/difones/DIFONES3.IND share/man/man1/tavrim18.1 share/man/man1/garnel.1 \
         share/man/en/man1/tavrim18.1 share/man/en/man1/garnel.1 share/applications/tavrim18.desktop \
         share/icons/hicolor/scalable/apps/tavrim18.svg man/man1/tavrim18.1; do
  [ -e "$usr/$f" ] || fail "não instalado: $f"
done
uninstall
after=$(listing "$usr")
[ "$before" = "$after" ] || fail "a desinstalação mudou o prefixo: $(diff <(echo "$before") <(echo "$after"))"

# A prefix that does not exist yet: the install makes it, the uninstall
# takes away all it made.
prefix="$work/novo/prefixo com espaço"
cmake --install "$build" --prefix "$prefix" >/dev/null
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

uninstall
[ ! -e "$work/novo" ] || fail "a desinstalação deixou: $(find "$work/novo" | head -5)"
echo "instalado, usado de outra pasta e desinstalado: os prefixos ficaram como estavam"
