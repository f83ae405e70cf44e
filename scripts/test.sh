#!/usr/bin/env bash
# Sets everything up, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${QUORVANT_BUILD_DIR:-build}
source scripts/test-env.sh
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
