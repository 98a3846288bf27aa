#!/bin/sh
# Every text the window shows has its translation in every catalogue, and the catalogues are
# in step with the sources: lupdate, run over the window's sources into a copy of each
# catalogue, leaves no text unfinished (a new or changed text, or a missing plural form) and
# changes nothing. After changing a text: cmake --build build --target update_translations,
# then translate what it marks unfinished (Qt Linguist, or the .ts file by hand).
# Arguments: lupdate, the file listing the window's sources, the translations folder.
set -eu
lupdate=$1 sources=$2 folder=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for catalogue in "$folder"/pestroslov_*.ts; do
  name=$(basename "$catalogue")
  cp "$catalogue" "$work/$name"
  # Russian is the texts' own language: its catalogue holds only the plural forms.
  only=
  [ "$name" = pestroslov_ru.ts ] && only=-pluralonly
  "$lupdate" -silent -source-language ru_RU -locations none -no-obsolete $only \
    "@$sources" -ts "$work/$name" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
  unfinished=$(grep -c 'type="unfinished"' "$work/$name" || true)
  if [ "$unfinished" -ne 0 ]; then
    echo "$name: $unfinished texts without a translation:"
    grep -B3 'type="unfinished"' "$work/$name" | grep '<source>' | sed 's/^ */  /'
    status=1
  elif ! cmp -s "$catalogue" "$work/$name"; then
    echo "$name is not in step with the sources (run the update_translations target):"
    diff "$catalogue" "$work/$name" | head -40
    status=1
  else
    echo "$name: $(grep -c '<message' "$catalogue") texts, all translated"
  fi
done
exit $status
