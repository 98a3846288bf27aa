#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that a desktop would find the
# program: binaries, .desktop entry, hicolor icon and AppStream metainfo, all validated, and
# that the manual pages and the bash completion are there.
# Usage: install_test.sh BUILD-DIR APP-ID
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/pestroslov bin/pestroslov-cli share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/32x32/apps/$id.png \
         share/man/man1/pestroslov.1 share/man/man1/pestroslov-cli.1 \
         share/bash-completion/completions/pestroslov-cli; do
    [[ -e "$prefix/$f" ]] || { echo "FAIL: $f was not installed" >&2; exit 1; }
done
[[ -x "$prefix/bin/pestroslov" && -x "$prefix/bin/pestroslov-cli" ]]
file_type=$(head -c 8 "$prefix/share/icons/hicolor/32x32/apps/$id.png" | od -An -c | tr -d ' ')
[[ "$file_type" == '211PNG\r\n032\n' ]] || { echo "FAIL: the icon is not a PNG" >&2; exit 1; }
grep -q "^Icon=$id\$" "$prefix/share/applications/$id.desktop"
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml"
"$prefix/bin/pestroslov-cli" --version
echo "PASS: installed and validated under $prefix"
