#!/usr/bin/env bash
# Builds the Debian package as the README says, installs it with apt into a
# fresh Debian root (debootstrap), with the MBROLA voice it recommends, runs
# the installed programs there as a normal user, then removes it: nothing of the package is left, only what
# the programs wrote for the user.
#   package_test.sh SOURCE_DIR BUILD_DIR
# The fresh root is made once and kept as a tarball in the build tree
# (BUILD_DIR/debootstrap/), with apt's downloads beside it. Needs root and
# the machine's Debian mirror.
set -euo pipefail
src=$(cd "$1" && pwd) build=$(cd "$2" && pwd)
fail() { echo "FALHA: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "pulado: debootstrap e chroot pedem root"; exit 77; }
for p in dpkg-buildpackage debootstrap dh; do
  command -v "$p" >/dev/null || fail "falta $p (bash scripts/setup.sh --tests)"
done
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
work=$(mktemp -d)
root="$work/root"
mounted=()
cleanup() {
  local m
  for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
  # Never a removal through a mount that stayed: that would reach the host's /dev.
  if grep -qF " $work/" /proc/mounts; then
    echo "montagens ficaram em $work; a pasta não foi apagada" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The package, from a copy of the sources (the files git knows, and new ones
# not ignored), with no home for the build to write into.
tree="$work/tavrim18-$version"
mkdir -p "$tree"
if git -C "$src" rev-parse >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z -co --exclude-standard | xargs -0 cp --parents -t "$tree")
else
  (cd "$src" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -C "$tree" -xf -
fi
(cd "$tree" && HOME=/nonexistent DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "dpkg-buildpackage falhou"; }
deb="$work/tavrim18_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "o pacote não foi feito: $(ls "$work")"
home_left=$(find "$tree/debian/.debhelper/generated" -path '*/home/*' 2>/dev/null | head -3 || true)
[ -z "$home_left" ] || fail "a construção escreveu na pasta pessoal: $home_left"
depends=$(dpkg-deb -f "$deb" Depends) recommends=$(dpkg-deb -f "$deb" Recommends)
# Every library the programs open at first use, by the package that has it here.
for so in $(grep -rhoE 'SharedLibrary [a-z_]+\("[^"]+"\)' "$src/src/platform" | sed -E 's/.*\("([^"]+)"\)/\1/' | sort -u); do
  pkg=$(dpkg -S "/$(basename "$so")" 2>/dev/null | grep -v -- '-dev' | head -1 | cut -d: -f1 || true)
  [ -z "$pkg" ] && pkg=$(dpkg -S "$so" 2>/dev/null | head -1 | cut -d: -f1 || true)
  [ -n "$pkg" ] || fail "nenhum pacote tem $so"
  tr ',' '\n' <<<"$depends" | grep -qE "^ *$pkg( |$)" || fail "Depends não tem $pkg ($so)"
done
grep -qw mbrola-br1 <<<"$recommends" || fail "Recommends não tem mbrola-br1"
dpkg-deb -c "$deb" > "$work/contents.txt"
grep -q '/usr/share/doc/tavrim18/copyright$' "$work/contents.txt" || fail "o pacote não tem o arquivo de copyright"

# A fresh root, made once.
cache="$build/debootstrap"
mkdir -p "$cache/archives/partial"
if [ ! -f "$cache/root.tar" ]; then
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$mirror" ] || fail "sem espelho do Debian em /etc/apt/sources.list.d/debian.sources"
  debootstrap --variant=minbase bookworm "$work/new" "$mirror" >"$work/debootstrap.log" 2>&1 \
    || { tail -20 "$work/debootstrap.log"; fail "debootstrap falhou"; }
  tar -C "$work/new" -cf "$cache/root.tar.part" . && mv "$cache/root.tar.part" "$cache/root.tar"
  rm -rf "$work/new"
fi
mkdir -p "$root"
tar -C "$root" -xf "$cache/root.tar"
cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
rm -f "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
for m in dev dev/pts proc sys; do
  mount --bind "/$m" "$root/$m"
  mounted=("$root/$m" "${mounted[@]}")
done
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mounted=("$root/var/cache/apt/archives" "${mounted[@]}")
in_root() {  # USER COMMAND: runs COMMAND in the root, with a clean environment
  local user=$1; shift
  chroot --userspec="$user" "$root" /usr/bin/env -i HOME="$( [ "$user" = 0:0 ] && echo /root || echo /home/ana)" \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive bash -c "$1"
}
listing() { in_root 0:0 'find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /var/cache -o -path /var/lib/apt/lists -o -path /var/log -o -path /var/lib/dpkg -o -path /run \) -prune -o -print | LC_ALL=C sort'; }

in_root 0:0 'apt-get -q update >/dev/null && useradd -m -u 1000 ana' || fail "apt-get update no root novo"
cp "$deb" "$root/tmp/"
before=$(listing)
in_root 0:0 "apt install -y -q --no-install-recommends /tmp/$(basename "$deb") >/tmp/apt.log 2>&1" \
  || { tail -20 "$root/tmp/apt.log"; fail "apt install ./pacote falhou"; }
# The recommended MBROLA voice, which the package's own voice data was made without.
in_root 0:0 'apt-get install -y -q --no-install-recommends mbrola mbrola-br1 >/tmp/apt.log 2>&1' \
  || { tail -20 "$root/tmp/apt.log"; fail "mbrola e mbrola-br1 não se instalam"; }
deps=$(listing)

# The installed programs, as the normal user after root's set-up.
printf 'wait 3000\nkey Right\nwait 1500\n' > "$root/tmp/teclas.txt"
in_root 1000:1000 'cd && tavrim18 --headless --script /tmp/teclas.txt --trace rastro.txt' 2>"$work/err.txt" \
  || fail "tavrim18 instalado: $(cat "$work/err.txt")"
grep -qx 'say "Tavrim 18"' "$root/home/ana/rastro.txt" || fail "tavrim18 não disse o título: $(cat "$root/home/ana/rastro.txt")"
in_root 1000:1000 'cd && garnel say --headless --trace fala.txt "olá, 42"' 2>"$work/err.txt" \
  || fail "garnel say instalado: $(cat "$work/err.txt")"
grep -q '^words "quarenta e dois"' "$root/home/ana/fala.txt" || fail "garnel say não leu o número"
[ -f "$root/home/ana/.config/garnel/GARNEL.INI" ] || fail "a primeira execução não criou o GARNEL.INI do usuário"
in_root 1000:1000 'cd && garnel say -e zorna --headless --trace zorna.txt "olá, 42"' 2>"$work/err.txt" \
  || fail "garnel say -e zorna instalado: $(cat "$work/err.txt")"
grep -q '^image 16000 16 1 ' "$root/home/ana/zorna.txt" || fail "o motor com MBROLA não falou: $(cat "$root/home/ana/zorna.txt")"

files=$(in_root 0:0 'dpkg -L tavrim18')
in_root 0:0 'apt remove -y -q tavrim18 >/tmp/apt.log 2>&1' || fail "apt remove falhou"
after=$(listing)
# Removed: what the install added (its dependencies stay until autoremove,
# as apt does) less the user's own files.
left=$(comm -13 <(echo "$deps") <(echo "$after") | grep -v '^/home/ana' || true)
[ -z "$left" ] || fail "apt remove deixou arquivos novos: $left"
gone=$(comm -23 <(echo "$deps") <(echo "$after") | grep -vxF -f <(echo "$files") || true)
[ -z "$gone" ] || fail "apt remove tirou o que não era do pacote: $gone"
ours=$(comm -13 <(echo "$before") <(echo "$after") | grep -F -e garnel -e tavrim18 | grep -v '^/home/ana' || true)
[ -z "$ours" ] || fail "sobrou do pacote: $ours"
in_root 0:0 'dpkg -s tavrim18 2>/dev/null | grep -q "^Status: install"' && fail "o pacote continua instalado"
[ -f "$root/home/ana/.config/garnel/GARNEL.INI" ] || fail "apt remove apagou a configuração do usuário"
echo "pacote feito, instalado num Debian novo, usado por um usuário comum e removido sem sobras"
