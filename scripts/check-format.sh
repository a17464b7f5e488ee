#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format writes it, or a web file not as Prettier does.
# Fix with: clang-format -i FILE… ; (cd web && npm run format)
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
mapfile -d '' cpp < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc')
if ((${#cpp[@]})); then
  clang-format --dry-run -Werror "${cpp[@]}" || status=1
fi
if [[ -f web/package.json ]]; then
  # Tracked files only, so files a running test writes are never judged.
  mapfile -d '' webfiles < <(cd web && git ls-files -z)
  (cd web && npx --no-install prettier --check --ignore-unknown --log-level warn "${webfiles[@]}") || status=1
fi
exit $status
