#!/usr/bin/env bash
# Runs the composer fuzzer for SECONDS from the checked-in seeds plus a working corpus
# (a temporary one unless CORPUS names a folder to keep). Usage: run.sh FUZZER SECONDS
set -euo pipefail
fuzzer=$(realpath "$1")
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
corpus=${CORPUS:-}
if [[ -z "$corpus" ]]; then
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
fi
mkdir -p "$corpus"
cd "$corpus"
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    "$corpus" "$here/corpus"
