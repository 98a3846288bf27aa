#!/usr/bin/env bash
# Runs every benchmark of the build folder given (default: build) and prints their figures.
set -euo pipefail
build=${1:-build}
"$build/bench/composer_bench" --benchmark_min_time=0.5 --benchmark_counters_tabular=true
