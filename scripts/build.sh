#!/usr/bin/env bash
# Builds the pages and the executable. Usage: build.sh [release|test|asan|tsan]
#   release: build/release, no test hook;  test: build/test, test hook and unit tests;
#   asan, tsan: as test, in build/asan (ASan and UBSan) or build/tsan (TSan).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}

if [[ -f web/package.json ]]; then
  (cd web && npm run build --silent)
fi

case $kind in
  release) opts=(-DCMAKE_BUILD_TYPE=Release -DQUILLMERE_TEST_HOOK=OFF -DQUILLMERE_TESTS=OFF) ;;
  test | asan | tsan) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_TEST_HOOK=ON -DQUILLMERE_TESTS=ON) ;;
  *) echo "usage: $0 [release|test|asan|tsan]" >&2; exit 2 ;;
esac
case $kind in
  asan) sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined" ;;
  tsan) sanitize="-fsanitize=thread" ;;
esac
if [[ -n ${sanitize:-} ]]; then
  # GCC's flow analysis takes the sanitizers' checks for paths to a null or unset value inside
  # the standard library; the plain build keeps these warnings as errors.
  sanitize+=" -fno-omit-frame-pointer -Wno-error=null-dereference -Wno-error=maybe-uninitialized"
  opts+=("-DCMAKE_C_FLAGS=$sanitize" "-DCMAKE_CXX_FLAGS=$sanitize" "-DCMAKE_EXE_LINKER_FLAGS=$sanitize"
         "-DCMAKE_SHARED_LINKER_FLAGS=$sanitize" "-DCMAKE_MODULE_LINKER_FLAGS=$sanitize")
fi

# A compiler cache shared by every checkout on the machine: paths are hashed relative to the tree.
if command -v ccache >/dev/null; then
  opts+=("-DCMAKE_CXX_COMPILER_LAUNCHER=/usr/bin/env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;ccache"
         "-DCMAKE_C_COMPILER_LAUNCHER=/usr/bin/env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;ccache")
fi

cmake -S . -B "build/$kind" -G Ninja "${opts[@]}" >/dev/null
cmake --build "build/$kind" -j "${JOBS:-$(nproc)}"
