#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer into build-fuzz/ and runs
# each for a given time, from a seed corpus made of data/ and the voice data.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS: time for each target (default 60); TARGET: profile wav rules
# diphone numbers script speak lineinput review zorna_text zorna_data
# (default all). GARNEL_FUZZ_JOBS targets run at once (default 1). The corpus grows
# in build-fuzz/corpus/TARGET; an input that breaks a target is kept in
# build-fuzz/findings/TARGET/ and can be run again with
# build-fuzz/fuzz/fuzz_TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
seconds=${1:-60}
shift || true
targets=("$@")
all=(profile wav rules diphone numbers script speak lineinput review zorna_text zorna_data)
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
jobs=${GARNEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
out=$repo/build-fuzz
bash scripts/setup.sh --fuzz
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$repo/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGARNEL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" -j "$jobs"

# Seeds: what the program really reads, and a few hand-made inputs.
seeds=$out/seeds
rm -rf "$seeds"
for t in "${all[@]}"; do mkdir -p "$seeds/$t"; done
share=$out/share/garnel
sep=$'\n@@\n'
cp data/GARNEL.INI "$seeds/profile/"
printf '[GARNEL]\nPGMGARNEL=@@\\x\n[SINTETIZADOR]\nCORTEFON3=-2147483648\nPAUSAPONTO3=$FFFFFFFF\n' >"$seeds/profile/odd.ini"
for c in _97 _zero _cem dtmf_0 rapido/_65; do cp "$share/som/letras/$c.wav" "$seeds/wav/$(basename $c).wav"; done
{ cat data/regras.rgr; printf '%s' "$sep"; cat data/portug.exc; printf '%s' "$sep"; printf 'Tavrim dezoito, casas e homens; você já viu o pássaro?'; } >"$seeds/rules/data"
# A small database cut from the real one: its first units, packed.
python3 - "$share/som/difones/DIFONES3.IND" "$share/som/difones/DIFONES3.DIF" "$share/som/letras/_65.wav" \
  "$seeds/diphone/data" <<'PY'
import struct, sys
ind, dif, clip, out = sys.argv[1:]
index = open(ind, 'rb').read()
data = open(dif, 'rb').read()
new_ind, new_dif = b'', b''
for i in range(0, min(len(index), 15 * 40), 15):
    e = index[i:i + 15]
    length, offset = struct.unpack('<HI', e[9:15])
    new_ind += e[:9] + struct.pack('<HI', length, len(new_dif))
    new_dif += data[offset:offset + length]
sep = b'\n@@\n'
with open(out, 'wb') as f:
    f.write(b'\x00\x01\x90\x00\x04\x4c\x00\x01\x2c' + sep + new_ind + sep + new_dif + sep + open(clip, 'rb').read() +
            sep + b'[ b/A][ k/A/ z/a/s][ /_A][ /_,]')
PY
for n in 18 007 -2147483648 2147483647 0x7FFFFFFF '$FF' 12x '1,5' '-0,000125' 999999 1234567; do
  printf '%s%s3%s-2' "$n" "$sep" "$sep" >"$seeds/numbers/$(echo "$n" | tr -c 'A-Za-z0-9' _)"
done
i=0
for f in tests/cases/*/*.case; do
  awk '/^---$/ { exit } /^@ini|^@file/ { skip = 1 } /^@end/ { skip = 0; next } !skip && !/^@/' "$f" >"$seeds/script/$i"
  i=$((i + 1))
done
for s in 'Tavrim 18' '007' 'www.exemplo.com.br' '123-45 -7 --' 'Olá, mundo! 1. 2. 3. 4. 5.' '!!!!!!' 'a://b' \
  'São Paulo: (11) 3333-4444; fim.'; do
  printf '%s' "$s" >"$seeds/speak/$(echo "$s" | md5sum | cut -c1-8)"
done
printf 'carta.txt www.exemplo.com.br%s\x22\x25\x26\x27\x28\x29\xa5\x36\x2e\x3f\x1d' "$sep" >"$seeds/lineinput/keys"
printf '%s\x00\x01\x02\x0c\x1d\x2b\x2c\x2d\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x8e\x8f' "$sep" >"$seeds/lineinput/all"

{ printf 'Tavrim 18\r\n\r\n 5  -3  12 \r\nNome: Ana   Idade: 30 | fim\r\n'; printf '%s' "$sep"
  printf '\x27\x28\x2b\x2c\x3b\x3c\x2b\x2d\x3f\x40\x3e\x29\x34\x35\x3d\x1d\x2f\x30\x0c\x0c\x0c\x1e'; } >"$seeds/review/screen"
z=$share/zornatts
for s in 'Tavrim 18' 'O Dr. Silva chegou às 10h30, no dia 1º de março de 2024.' 'Você já viu? Não!' 'R$ 3,50; 25% (vinte e cinco)'; do
  printf '%s' "$s" >"$seeds/zorna_text/$(echo "$s" | md5sum | cut -c1-8)"
done
{ for f in portug.abr portug.nrl portug.exc portug.pro; do cat "$z/$f"; printf '%s' "$sep"; done
  cat "$z/portug.dfn"; printf '%s' "$sep"; printf 'O Dr. Silva chegou às 10h30.'; } >"$seeds/zorna_data/data"

run() {
  local t=$1
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  local log=$out/findings/$t.log
  local max=4096
  case $t in rules | diphone | zorna_data) max=65536 ;; wav) max=20000 ;; esac
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=$max -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$t/" "$out/corpus/$t" "$seeds/$t" >"$log" 2>&1 || true
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  local found
  found=$(find "$out/findings/$t" -type f | wc -l)
  printf '%-10s %12s entradas  %d achados\n' "$t" "$runs" "$found"
}
export -f run
export out seeds seconds
printf '%s\n' "${targets[@]}" | xargs -P "${GARNEL_FUZZ_JOBS:-1}" -I{} bash -c 'run {}'
