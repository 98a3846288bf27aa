#!/usr/bin/env bash
# One version everywhere: CMake's project version, the Debian changelog's newest entry and the
# AppStream metainfo's newest release.
# Usage: version_test.sh SOURCE-DIR VERSION
set -euo pipefail
src=$1
version=$2
debian=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
metainfo=$(grep -o '<release version="[^"]*"' "$src"/desktop/*.metainfo.xml | head -n 1 | cut -d '"' -f 2)
echo "CMake $version, debian/changelog $debian, metainfo $metainfo"
[[ $debian == "$version" && $metainfo == "$version" ]]
