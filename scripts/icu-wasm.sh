#!/usr/bin/env bash
# ICU's common library compiled to WebAssembly, with the few data items the composer reads,
# for the web page. Built once into a cache outside the clone (ICU_WASM, by default
# ~/.cache/pestroslov/icu-wasm-72) from Debian's own source package of the ICU the desktop
# build links, so the page finds characters exactly as the command line does.
# Needs emscripten, icu-devtools (icupkg, genccode), dpkg-dev and a deb-src line (setup.sh).
set -euo pipefail

prefix=${ICU_WASM:-$HOME/.cache/pestroslov/icu-wasm-72}
jobs=${JOBS:-2}
[[ -f $prefix/done ]] && exit 0
start=$SECONDS

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # emcc's optimizer needs Debian's node modules
work=$(mktemp -d "${TMPDIR:-/tmp}/icu-wasm.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "icu-wasm: fetching Debian's ICU source into $work"
(cd "$work" && apt-get source -qq icu >/dev/null)
src=$(echo "$work"/icu-*/source)
[[ -f $src/common/unicode/uvernum.h ]] || { echo "icu-wasm: no ICU source in $work" >&2; exit 1; }
grep -q '#define U_ICU_VERSION_MAJOR_NUM 72' "$src/common/unicode/uvernum.h" ||
  { echo "icu-wasm: Debian's ICU is not 72" >&2; exit 1; }

# The five data items the root character iterator and the emoji properties read, in a
# package of their own that genccode turns into C: no file system in the page.
echo "icu-wasm: the data items"
dat=$(echo "$src"/data/in/icudt72l.dat)
[[ -f $dat ]] || { echo "icu-wasm: $src/data/in/icudt72l.dat is missing" >&2; exit 1; }
items=(brkitr/char.brk brkitr/root.res brkitr/res_index.res uemoji.icu res_index.res)
mkdir -p "$work/data/brkitr"
printf '%s\n' "${items[@]}" > "$work/data/list.txt"
icupkg -d "$work/data" -x "$work/data/list.txt" "$dat"
# root.res names the other iterators' rules, which the page never asks for.
icupkg --ignore-deps -s "$work/data" -a "$work/data/list.txt" new "$work/data/icudt72l.dat"
genccode -d "$work/data" "$work/data/icudt72l.dat" >/dev/null
# ICU looks for its data under the entry point icudt72_dat, as in its own data library.
sed -i 's/} icudt72l_dat=/} icudt72_dat=/' "$work/data/icudt72l_dat.c"
grep -q '} icudt72_dat=' "$work/data/icudt72l_dat.c"
emcc -O2 -I"$src/common" -c "$work/data/icudt72l_dat.c" -o "$work/obj-data.o"

# Only what the character iterator needs: no files (the data is linked in), no converters.
flags=(-O2 -DU_STATIC_IMPLEMENTATION -DUCONFIG_NO_FILE_IO=1 -DUCONFIG_NO_LEGACY_CONVERSION=1
       -DU_HAVE_STRTOD_L=0 -I"$src/common")
mkdir -p "$work/obj"
echo "icu-wasm: compiling common/ with em++ -j$jobs"
# One make rule per file, so -j runs the compiler jobs side by side.
{
  echo "all:"
  for f in "$src"/common/*.cpp; do
    o="$work/obj/$(basename "${f%.cpp}").o"
    echo "all: $o"
    echo "$o: $f"
    printf '\tem++ -std=c++17 -DU_COMMON_IMPLEMENTATION %s -c $< -o $@\n' "${flags[*]}"
  done
} > "$work/Makefile"
make -s -f "$work/Makefile" -j"$jobs"

rm -rf "$prefix"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
emar rcs "$prefix/lib/libicuuc.a" "$work"/obj/*.o
emar rcs "$prefix/lib/libicudata.a" "$work/obj-data.o"
cp -r "$src/common/unicode" "$prefix/include/"
# Unicode's own test of character boundaries, for the page's tests against the command line.
mkdir -p "$prefix/share"
cp "$src/test/testdata/GraphemeBreakTest.txt" "$prefix/share/"
# The composer finds ICU through pkg-config, as on the desktop; i18n is not needed.
cat > "$prefix/lib/pkgconfig/icu-uc.pc" <<EOF
prefix=$prefix
Name: icu-uc
Description: ICU 72 common, WebAssembly, data linked in
Version: 72.1
Cflags: -I\${prefix}/include -DU_STATIC_IMPLEMENTATION
Libs: -L\${prefix}/lib -licuuc -licudata
EOF
cat > "$prefix/lib/pkgconfig/icu-i18n.pc" <<EOF
Name: icu-i18n
Description: nothing of i18n: the composer uses only common
Version: 72.1
Requires: icu-uc
EOF
echo "$((SECONDS - start)) s" > "$prefix/done"
echo "icu-wasm: built into $prefix in $((SECONDS - start)) s"
