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
  (cd web && npx --no-install prettier --check . --log-level warn) || status=1
fi
exit $status
