#!/usr/bin/env bash
# Builds the binary Debian packages (the window, pestroslov, and the command line,
# pestroslov-cli) and leaves them, with their .buildinfo and .changes, in OUT-DIR.
# dpkg-buildpackage writes beside the tree it builds and dh leaves its files inside it, so the
# build runs on a copy of the tree (its files that git tracks or would track) in a temporary
# folder, and this tree stays clean.
# Usage: build-deb.sh [--full] OUT-DIR  (JOBS=N sets the parallel jobs, default 2)
#   --full  the source package too, as Debian's tools would build it from this tree
set -euo pipefail
build=(-b)
if [[ ${1-} == --full ]]; then
    build=()
    shift
fi
[[ $# -eq 1 ]] || { echo "usage: $0 [--full] OUT-DIR" >&2; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/pestroslov
mkdir "$tree"

if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$src" ls-files -z --cached --others --exclude-standard |
        (cd "$src" && while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done) |
        tar -C "$src" --null -T - -cf - | tar -C "$tree" -xf -
else
    tar -C "$src" --exclude='./build*' --exclude=./fuzz-corpus --exclude=./debian/.debhelper \
        -cf - . | tar -C "$tree" -xf -
fi

# A calling make's flags (its jobserver above all) are not for the package's own make.
unset MAKEFLAGS MFLAGS MAKELEVEL
# noddebs: the packages a user installs, without the separate debug-symbols packages.
(cd "$tree" &&
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }noddebs" \
        dpkg-buildpackage "${build[@]}" -us -uc -J"${JOBS:-2}")

shopt -s nullglob
results=("$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$work"/*.dsc "$work"/*.tar.*)
[[ ${#results[@]} -gt 0 ]] || { echo "build-deb: dpkg-buildpackage left no package" >&2; exit 1; }
# An earlier build's files would be taken for this one's.
rm -f "$out"/pestroslov_*.deb "$out"/pestroslov-cli_*.deb "$out"/pestroslov_*.buildinfo \
    "$out"/pestroslov_*.changes "$out"/pestroslov_*.dsc "$out"/pestroslov_*.tar.*
mv -f "${results[@]}" "$out"/
for f in "${results[@]}"; do echo "$out/${f##*/}"; done
