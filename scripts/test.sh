#!/usr/bin/env bash
# Installs what is needed, builds with the test hook and runs every test through CTest, then
# builds the fuzz targets and runs each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh test
(cd build/test && ctest --output-on-failure --timeout 600 -j "$(( $(nproc) > 8 ? 8 : $(nproc) ))")
bash scripts/fuzz.sh
