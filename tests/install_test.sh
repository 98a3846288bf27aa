#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that a desktop would find the
# program: binaries without a run path, .desktop entry, hicolor icons (the window's own 32 px,
# the scalable one and its 64, 128 and 256 px drawings) and AppStream metainfo, all validated,
# and that the manual pages and the bash, zsh and fish completions are there.
# Usage: install_test.sh BUILD-DIR APP-ID
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
icons=share/icons/hicolor
for f in bin/pestroslov bin/pestroslov-cli share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml $icons/scalable/apps/$id.svg \
         share/man/man1/pestroslov.1 share/man/man1/pestroslov-cli.1 \
         share/bash-completion/completions/pestroslov-cli \
         share/zsh/vendor-completions/_pestroslov-cli \
         share/fish/vendor_completions.d/pestroslov-cli.fish; do
    [[ -e "$prefix/$f" ]] || fail "$f was not installed"
done
[[ -x "$prefix/bin/pestroslov" && -x "$prefix/bin/pestroslov-cli" ]]

# The build tree's binaries may carry a run path; installed ones find their libraries as the
# system does.
for bin in pestroslov pestroslov-cli; do
    ! readelf -d "$prefix/bin/$bin" | grep -E 'RPATH|RUNPATH' || fail "bin/$bin has a run path"
done

# Each PNG is a PNG of its folder's size.
for size in 32 64 128 256; do
    png=$prefix/$icons/${size}x$size/apps/$id.png
    [[ -e $png ]] || fail "no $size px icon"
    [[ $(identify -format '%m %wx%h' "$png") == "PNG ${size}x$size" ]] ||
        fail "the $size px icon is $(identify -format '%m %wx%h' "$png")"
done

grep -q "^Icon=$id\$" "$prefix/share/applications/$id.desktop"
desktop-file-validate "$prefix/share/applications/$id.desktop"
# Pedantic, and not one remark: software centres judge by the same rules.
report=$(appstreamcli validate --no-net --pedantic --explain "$prefix/share/metainfo/$id.metainfo.xml" 2>&1) ||
    fail "appstreamcli: $report"
# With a remark, even a pedantic one, the summary line names it ("successful: pedantic: 1").
[[ $(wc -l <<<"$report") -eq 1 && $report == *'Validation was successful.' ]] ||
    fail "appstreamcli has remarks: $report"
# What a software centre shows beside the validator's rules: the homepage and a screenshot.
grep -q '<url type="homepage">https://' "$prefix/share/metainfo/$id.metainfo.xml" || fail "no homepage"
grep -q '<screenshot type="default">' "$prefix/share/metainfo/$id.metainfo.xml" || fail "no screenshot"
"$prefix/bin/pestroslov-cli" --version
echo "PASS: installed and validated under $prefix"
