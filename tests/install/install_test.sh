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
         share/garnel/som/difones/DIFONES3.IND share/man/pt_BR/man1/tavrim18.1 share/man/pt_BR/man1/garnel.1 \
         share/man/man1/tavrim18.1 share/man/man1/garnel.1 share/applications/tavrim18.desktop \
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
# As shipped: its c:\kelbor\ paths lead to whichever copy reads it.
cmp -s "$ini" "$src/data/GARNEL.INI" || fail "GARNEL.INI da primeira execução difere do padrão"

installed() {  # HOME PROGRAM ARGS...: the installed program as a user runs it
  local h=$1 p=$2; shift 2
  env -i HOME="$h" PATH=/usr/bin:/bin LANG=C.UTF-8 "$prefix/bin/$p" "$@"
}
installed "$home" garnel say --headless --trace say.txt "olá, 42" 2>stderr.txt || fail "garnel say: $(cat stderr.txt)"
grep -q '^words "quarenta e dois"' say.txt || fail "garnel say instalado não leu o número: $(cat say.txt)"

for p in tavrim18 garnel; do
  installed "$home" "$p" --version | grep -q '^Copyright (C) 20' || fail "$p --version sem a linha de copyright"
done

# No path of the build or the sources inside an installed program. The
# sanitizers' own tables name every source file, so their build is not
# one to install and is left out of this check.
sanitized=0
grep -qs '^GARNEL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && sanitized=1
for p in tavrim18 garnel; do
  [ "$sanitized" = 0 ] || break
  if strings "$prefix/bin/$p" | grep -F -e "$(cd "$build" && pwd -P)" -e "$(cd "$src" && pwd -P)" >leak.txt; then
    fail "$p instalado guarda caminhos da construção: $(head -3 leak.txt)"
  fi
done

# The configuration the set-up script writes for the build serves the
# installed copy too, once the build is gone: it names no folder of either.
home2="$work/home2"
mkdir -p "$home2"
HOME="$home2" XDG_CONFIG_HOME= bash "$src/scripts/install-config.sh" >/dev/null
cmp -s "$home2/.config/garnel/GARNEL.INI" "$src/data/GARNEL.INI" || fail "install-config.sh gravou caminhos no GARNEL.INI"
moved="$work/construcao-movida"
mkdir -p "$moved/bin" "$moved/share"
cp "$build/bin/garnel" "$moved/bin/" && cp -r "$build/share/garnel" "$moved/share/"
env -i HOME="$home2" PATH=/usr/bin:/bin LANG=C.UTF-8 "$moved/bin/garnel" say --headless --trace moved.txt "7" \
  2>stderr.txt || fail "a cópia da construção não falou com a mesma configuração: $(cat stderr.txt)"
rm -rf "$moved"
installed "$home2" tavrim18 --headless --script keys.txt --trace trace2.txt 2>stderr.txt \
  || fail "tavrim18 instalado, com a configuração do script e a construção longe: $(cat stderr.txt)"
grep -qx 'say "Tavrim 18"' trace2.txt || fail "tavrim18 instalado não falou com a configuração do script"

# A configuration that names a data folder that is gone (as the set-up
# script once wrote): the program names the folder, the key, the file and
# the fix, and the fix works.
home3="$work/home3"
mkdir -p "$home3/.config/garnel"
sed -e "s|c:\\\\kelbor|$moved/share/garnel|I" "$src/data/GARNEL.INI" > "$home3/.config/garnel/GARNEL.INI"
grep -q "^DIRDIFONES=$moved" "$home3/.config/garnel/GARNEL.INI" || fail "o GARNEL.INI antigo não foi feito"
if installed "$home3" garnel say --headless "7" 2>stderr.txt; then fail "garnel falou sem os dados"; fi
for want in "Falta a pasta $moved" "Ela vem de DIRLETRAS em ~/.config/garnel/GARNEL.INI:" \
            "corrija ali o caminho, ou apague a linha para usar os dados do programa"; do
  grep -qF "$want" stderr.txt || fail "a mensagem não diz \"$want\": $(cat stderr.txt)"
done
sed -i -e '/^DIRLETRAS=/d' -e '/^DIRDIFONES=/d' "$home3/.config/garnel/GARNEL.INI"
installed "$home3" garnel say --headless --trace fixed.txt "7" 2>stderr.txt || fail "a correção dita não bastou: $(cat stderr.txt)"

# The MBROLA voice for a new user: from the registry installed with the
# programs, and without it (a package made where MBROLA was not) from the
# voice's own package folder.
if command -v mbrola >/dev/null && [ -n "$(dpkg -L mbrola-br1 2>/dev/null | grep '/br1$')" ]; then
  [ -f "$prefix/share/garnel/garnel.reg" ] || fail "garnel.reg não foi instalado com os dados"
  for round in registro pasta-do-pacote; do
    fresh="$work/novo-usuario-$round"
    mkdir -p "$fresh"
    installed "$fresh" garnel say -e zorna --headless --trace zorna.txt "olá, 42" 2>stderr.txt \
      || fail "garnel say -e zorna de um usuário novo ($round): $(cat stderr.txt)"
    grep -q '^image 16000 16 1 ' zorna.txt || fail "o motor Zorna não falou ($round): $(cat zorna.txt)"
    [ ! -e "$fresh/.config/garnel/garnel.reg" ] || fail "garnel.reg gravado na configuração do usuário"
    rm -f "$prefix/share/garnel/garnel.reg"
  done
fi

uninstall
[ ! -e "$work/novo" ] || fail "a desinstalação deixou: $(find "$work/novo" | head -5)"
echo "instalado, usado de outra pasta e desinstalado: os prefixos ficaram como estavam"
