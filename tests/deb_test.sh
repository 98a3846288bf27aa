#!/usr/bin/env bash
# The Debian packages from end to end: source and both binaries (the window, pestroslov, and
# the command line, pestroslov-cli) built from a copy of the source tree, lintian with not one
# tag (pedantic ones included), the command line's dependencies free of Qt and X, no run path,
# then each unpacked into a temporary root where its program runs, the manual pages render,
# the completions complete, and the icons, licence and README are in place.
# Usage: deb_test.sh SOURCE-DIR
set -euo pipefail
src=$(cd "$1" && pwd)
tests=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# What an in-tree build would leave: dh's files in debian/, its build folder, the results
# beside the tree.
leftovers() {
    (cd "$src" && ls -d debian/.debhelper debian/pestroslov debian/pestroslov-cli debian/files \
        debian/*.substvars \
        debian/debhelper-build-stamp obj-* ../pestroslov_* ../pestroslov-cli_* 2>/dev/null) || true
}
before=$(leftovers)
if ! "$src/scripts/build-deb.sh" --full "$work/out" >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log" >&2
    fail "the package did not build"
fi
[[ $(leftovers) == "$before" ]] || fail "the build left files in or beside $src: $(leftovers)"
debs=("$work"/out/*.deb)
window_deb=$(ls "$work"/out/pestroslov_*.deb)
cli_deb=$(ls "$work"/out/pestroslov-cli_*.deb)
[[ ${#debs[@]} -eq 2 && -f $window_deb && -f $cli_deb ]] ||
    fail "expected pestroslov and pestroslov-cli, got: ${debs[*]##*/}"
for deb in "${debs[@]}"; do echo "built ${deb##*/}, $(stat -c %s "$deb") bytes"; done

# Lintian on the .changes: both binary packages, the source package and the build's record.
# But spelling-error-in-binary: it reads the window's machine code as words (a jump's bytes
# come out as "wtH"), and moves with every change of the code; the texts the programs show
# are held by their own tests.
set +e
lint=$(lintian --fail-on error,warning,info,pedantic --display-info --pedantic \
    --suppress-tags spelling-error-in-binary "$work"/out/*.changes 2>&1)
lint_code=$?
set -e
lint=$(grep -v '^running with root privileges' <<<"$lint" || true)
[[ -n $lint ]] && echo "$lint"
[[ $lint_code -eq 0 && -z $lint ]] || fail "lintian prints tags (exit $lint_code)"
echo "lintian --pedantic: not one tag"

# A server installs the command line without the GUI stack.
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
echo "pestroslov-cli depends on: $cli_depends"
if grep -Ei 'qt|libx|xcb|libgl|wayland|fontconfig|freetype' <<<"$cli_depends"; then
    fail "pestroslov-cli depends on a Qt or X library"
fi
[[ $cli_depends == *libicu* ]] || fail "pestroslov-cli does not depend on ICU"
[[ $(dpkg-deb -f "$window_deb" Depends) != *pestroslov-cli* ]] ||
    fail "the window depends on pestroslov-cli, which it does not run"
# Only Qt's public API: the window takes any Qt 6 of its ABI, not this exact build of Qt
# (which private symbols would pin with an "(= version)" dependency on libqt6*).
window_depends=$(dpkg-deb -f "$window_deb" Depends)
echo "pestroslov depends on: $window_depends"
if grep -E 'libqt6[^,]*\(= ' <<<"$window_depends"; then
    fail "the window depends on one exact build of Qt"
fi

cli_root=$work/cli-root
window_root=$work/window-root
dpkg-deb -x "$cli_deb" "$cli_root"
dpkg-deb -x "$window_deb" "$window_root"
[[ $(ls "$cli_root/usr/bin" | xargs) == pestroslov-cli ]] || fail "pestroslov-cli's usr/bin holds the wrong files"
[[ $(ls "$window_root/usr/bin" | xargs) == pestroslov ]] || fail "pestroslov's usr/bin holds the wrong files"
for bin in "$cli_root/usr/bin/pestroslov-cli" "$window_root/usr/bin/pestroslov"; do
    ! readelf -d "$bin" | grep -E 'RPATH|RUNPATH' || fail "${bin##*/} has a run path"
done

# The licence (in Debian's copyright file) and the README in each package's doc folder.
for root in "$cli_root" "$window_root"; do
    doc=$(ls -d "$root"/usr/share/doc/pestroslov*)
    grep -q 'License: Expat' "$doc/copyright" && grep -q 'Permission is hereby granted' "$doc/copyright" ||
        fail "${doc##*/}: the copyright file lacks the licence"
    ls "$doc"/README* >/dev/null 2>&1 || fail "${doc##*/}: no README"
done

icons=$window_root/usr/share/icons/hicolor
id=org.example.pestroslov
for f in scalable/apps/$id.svg 32x32/apps/$id.png 64x64/apps/$id.png 128x128/apps/$id.png \
         256x256/apps/$id.png; do
    [[ -s $icons/$f ]] || fail "no icon $f"
done
[[ -s $window_root/usr/share/metainfo/$id.metainfo.xml && -s $window_root/usr/share/applications/$id.desktop ]] ||
    fail "no metainfo or desktop entry"

version=$("$cli_root/usr/bin/pestroslov-cli" --version)
[[ $version == "pestroslov-cli $(dpkg-deb -f "$cli_deb" Version)" ]] ||
    fail "pestroslov-cli --version says '$version', the package is $(dpkg-deb -f "$cli_deb" Version)"
echo "$version"

set +e
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window_root/usr/bin/pestroslov" 2>&1 >/dev/null)
code=$?
set -e
echo "pestroslov without a display: exit $code: $err"
[[ $code -eq 1 && $err == *"no display"* && $(wc -l <<<"$err") -eq 1 ]] ||
    fail "the window's no-display line"

"$tests/cli_manual_test.sh" "$cli_root/usr/bin/pestroslov-cli" "$cli_root/usr/share/man/man1/pestroslov-cli.1.gz" \
    "$window_root/usr/share/man/man1/pestroslov.1.gz"
share=$cli_root/usr/share
"$tests/completion_test.sh" "$cli_root/usr/bin/pestroslov-cli" "$share/bash-completion/completions/pestroslov-cli" \
    "$share/zsh/vendor-completions/_pestroslov-cli" "$share/fish/vendor_completions.d/pestroslov-cli.fish"
echo "PASS: ${window_deb##*/} and ${cli_deb##*/} build, pass lintian and work unpacked"
