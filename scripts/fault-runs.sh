#!/usr/bin/env bash
# Runs every source against every simulator fault with 52 searches a run
# (hours on a small machine). Builds first; extra arguments go to ctest,
# e.g. -R tencent. The quick set runs with the other tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${QUORVANT_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen QUORVANT_FAULT_RUNS=full
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
fi
ctest --test-dir "$build_dir" --output-on-failure --verbose -R FaultRunTest "$@" | grep -E '^\s*[0-9]+: \[ fault run \]|Test +#|tests passed|FAILED' || true
