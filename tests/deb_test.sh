#!/usr/bin/env bash
# The Debian package from end to end: source and binary built from a copy of the source tree,
# lintian with no error and no warning, then unpacked into a temporary root where both
# programs run, the manual pages render and the bash completion completes.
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
    (cd "$src" && ls -d debian/.debhelper debian/pestroslov debian/files debian/*.substvars \
        debian/debhelper-build-stamp obj-* ../pestroslov_* 2>/dev/null) || true
}
before=$(leftovers)
if ! "$src/scripts/build-deb.sh" --full "$work/out" >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log" >&2
    fail "the package did not build"
fi
[[ $(leftovers) == "$before" ]] || fail "the build left files in or beside $src: $(leftovers)"
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 ]] || fail "expected one .deb, got: ${debs[*]##*/}"
deb=${debs[0]}
echo "built ${deb##*/}, $(stat -c %s "$deb") bytes"

# Lintian on the .changes: the binary package, the source package and the build's record.
set +e
lint=$(lintian --fail-on error,warning --display-info --pedantic "$work"/out/*.changes 2>&1)
lint_code=$?
set -e
grep -v '^running with root privileges' <<<"$lint" || true
[[ $lint_code -eq 0 ]] || fail "lintian finds errors or warnings (exit $lint_code)"
echo "lintian: no errors, no warnings"

root=$work/root
dpkg-deb -x "$deb" "$root"
bins=$(cd "$root/usr/bin" && ls | xargs)
[[ $bins == "pestroslov pestroslov-cli" ]] || fail "usr/bin holds '$bins'"

version=$("$root/usr/bin/pestroslov-cli" --version)
[[ $version == "pestroslov-cli $(dpkg-deb -f "$deb" Version)" ]] ||
    fail "pestroslov-cli --version says '$version', the package is $(dpkg-deb -f "$deb" Version)"
echo "$version"

set +e
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/pestroslov" 2>&1 >/dev/null)
code=$?
set -e
echo "pestroslov without a display: exit $code: $err"
[[ $code -eq 1 && $err == *"no display"* && $(wc -l <<<"$err") -eq 1 ]] ||
    fail "the window's no-display line"

man1=$root/usr/share/man/man1
"$tests/cli_manual_test.sh" "$root/usr/bin/pestroslov-cli" "$man1/pestroslov-cli.1.gz" \
    "$man1/pestroslov.1.gz"
"$tests/completion_test.sh" "$root/usr/share/bash-completion/completions/pestroslov-cli" \
    "$root/usr/bin/pestroslov-cli"
echo "PASS: ${deb##*/} builds, passes lintian and works unpacked"
