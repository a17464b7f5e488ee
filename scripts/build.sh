#!/usr/bin/env bash
# Builds the pages and the executable. Usage: build.sh [release|test]
#   release: build/release, no test hook;  test: build/test, test hook and unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}

if [[ -f web/package.json ]]; then
  (cd web && npm run build --silent)
fi

case $kind in
  release) opts=(-DCMAKE_BUILD_TYPE=Release -DQUILLMERE_TEST_HOOK=OFF -DQUILLMERE_TESTS=OFF) ;;
  test) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_TEST_HOOK=ON -DQUILLMERE_TESTS=ON) ;;
  *) echo "usage: $0 [release|test]" >&2; exit 2 ;;
esac

cmake -S . -B "build/$kind" -G Ninja "${opts[@]}" >/dev/null
cmake --build "build/$kind" -j "${JOBS:-$(nproc)}"
