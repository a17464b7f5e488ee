#!/usr/bin/env bash
# Builds with one sanitizer and runs the unit and e2e tests under it.
# Usage: run-tests.sh asan|tsan [ctest options], through test-asan.sh or test-tsan.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
kind=$1
shift
here=$PWD/scripts/sanitizers

bash scripts/install-deps.sh
bash scripts/build.sh "$kind"
cc -shared -fPIC -O2 -Wall -Wextra -Werror -o "build/$kind/libqm_icon_search_path.so" "$here/icon_search_path.c" -ldl
export LD_PRELOAD=$PWD/build/$kind/libqm_icon_search_path.so

# Every report ends the process with a failure, so the test that caused it fails. GLib
# allocates with malloc, which the sanitizers see, instead of its own slices.
export G_SLICE=always-malloc
common="halt_on_error=1:abort_on_error=0:print_stacktrace=1"
case $kind in
  asan)
    # The preloaded mend comes before the sanitizer's runtime, which is linked, not preloaded.
    export ASAN_OPTIONS="$common:detect_stack_use_after_return=1:verify_asan_link_order=0"
    export UBSAN_OPTIONS="$common"
    ;;
  tsan)
    # GLib, GTK and WebKit are not built with the sanitizer: they hand memory between threads
    # under futex locks it cannot see, so only what instrumented code does is judged.
    export TSAN_OPTIONS="$common:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
    # The JavaScript engine in the desktop process (it holds the pages' messages) stops the main
    # thread with signals to collect garbage: under TSan its handler is reported for changing
    # errno, or the collector waits forever for the thread to answer. It does not collect here.
    export JSC_useGC=false
    ;;
esac

cd "build/$kind"
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
status=0
ctest -L unit --output-on-failure --timeout 900 -j "$jobs" "$@" || status=1
# The desktop's leak reports end in GLib's allocator (its libraries keep no frame pointers) and
# name nothing of ours, so the e2e tests are judged on memory errors alone.
if [[ $kind == asan ]]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi
ctest -L e2e --output-on-failure --timeout 900 -j "$jobs" "$@" || status=1
exit $status
