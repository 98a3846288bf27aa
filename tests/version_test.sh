#!/usr/bin/env bash
# One version everywhere it shows: CMake's project version is the one definition; the Debian
# changelog's newest entry, CHANGELOG.md's newest heading, the AppStream metainfo's newest release, the window's caption in
# its form, both programs' --version and both manual pages must agree with it.
# Usage: version_test.sh SOURCE-DIR VERSION BUILD-DIR
set -euo pipefail
src=$1
version=$2
build=${3:-}
status=0
agree() { # what, found
    if [[ $2 == "$version" ]]; then
        echo "ok: $1 $2"
    else
        echo "FAIL: $1 says '$2', CMake $version" >&2
        status=1
    fi
}
agree debian/changelog "$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)"
agree CHANGELOG.md "$(sed -n 's/^## \([^ ]*\) .*/\1/p' "$src/CHANGELOG.md" | head -n 1)"
agree metainfo "$(grep -o '<release version="[^"]*"' "$src"/desktop/*.metainfo.xml | head -n 1 | cut -d '"' -f 2)"
agree "the form's caption" "$(sed -n 's/.*<string[^>]*>Пестрослов v \([^<]*\)<.*/\1/p' "$src/src/window/form/Unit1.ui")"
if [[ -n $build ]]; then
    agree "pestroslov-cli --version" "$("$build/src/cli/pestroslov-cli" --version | cut -d ' ' -f 2)"
    agree "pestroslov-cli(1)" "$(sed -n 's/^\.TH .*"pestroslov \([^"]*\)".*/\1/p' "$build/man/pestroslov-cli.1")"
    if [[ -x $build/src/window/pestroslov ]]; then
        agree "pestroslov --version" \
            "$(env -u DISPLAY -u WAYLAND_DISPLAY "$build/src/window/pestroslov" --version | awk '{print $NF}')"
        agree "pestroslov(1)" "$(sed -n 's/^\.TH .*"pestroslov \([^"]*\)".*/\1/p' "$build/man/pestroslov.1")"
    fi
fi
exit $status
