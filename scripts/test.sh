#!/usr/bin/env bash
# Sets everything up, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${QUORVANT_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
# Chromium refuses to start its sandbox as root; only tests and CI relax it.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
fi
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
