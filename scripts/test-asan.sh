#!/usr/bin/env bash
# The unit and e2e tests under ASan and UBSan, built into build/asan.
exec bash "$(dirname "$0")/sanitizers/run-tests.sh" asan "$@"
