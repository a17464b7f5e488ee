#!/usr/bin/env bash
# The unit and e2e tests under TSan, built into build/tsan.
exec bash "$(dirname "$0")/sanitizers/run-tests.sh" tsan "$@"
