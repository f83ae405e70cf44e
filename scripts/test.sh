#!/usr/bin/env bash
# Sets everything up, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${QUORVANT_BUILD_DIR:-build}
source scripts/test-env.sh
# Twice as many tests as cores: many of them spend most of their time waiting
# (for a simulator's delay, a lease to run out, a page to answer), and on two
# cores this halves the wall time without starving the busy ones.
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(($(nproc) * 2))" "$@"
