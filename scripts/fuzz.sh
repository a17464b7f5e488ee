#!/usr/bin/env bash
# The fuzz targets (clang, libFuzzer, ASan and UBSan) in build/fuzz.
#   fuzz.sh                      build them and run the CTest smoke (a few seconds each)
#   fuzz.sh TARGET [SECONDS]     build, then run one target (say import_reader) for longer,
#                                keeping what it finds in build/fuzz/fuzz/found/TARGET
set -euo pipefail
cd "$(dirname "$0")/.."

opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
      -DQUILLMERE_FUZZ=ON -DQUILLMERE_GUI=OFF -DQUILLMERE_TESTS=OFF -DQUILLMERE_TEST_HOOK=OFF)
if command -v ccache >/dev/null; then
  opts+=("-DCMAKE_CXX_COMPILER_LAUNCHER=/usr/bin/env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;ccache"
         "-DCMAKE_C_COMPILER_LAUNCHER=/usr/bin/env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;ccache")
fi
cmake -S . -B build/fuzz -G Ninja "${opts[@]}" >/dev/null
cmake --build build/fuzz --target qm_fuzzers -j "${JOBS:-$(nproc)}"

if (($# == 0)); then
  ctest --test-dir build/fuzz -L fuzz --output-on-failure -j "${JOBS:-4}"
  exit
fi
exec "build/fuzz/fuzz/run_$1" -max_total_time="${2:-600}"
