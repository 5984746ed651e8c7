#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UBSan) and runs every test;
# then builds the engine libraries alone, with no Qt Widgets anywhere
# (ZENTRIMO_WIDGETS=OFF), and runs their tests there too; then builds the test
# programs that run work on worker threads once more with ThreadSanitizer
# (configuration Tsan, target zentrimo_thread_tests) and runs them (label
# "threads").
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-deps.sh --test
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Test >/dev/null
cmake --build build/test
cmake -S . -B build/engine -G Ninja -DCMAKE_BUILD_TYPE=Test -DZENTRIMO_WIDGETS=OFF -DZENTRIMO_BUILD_BENCH=OFF >/dev/null
cmake --build build/engine
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Tsan -DZENTRIMO_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan --target zentrimo_thread_tests

# Every run gets fresh per-user folders, so no state survives from an earlier run,
# the home folder among them: file dialogs start there and select a file of the
# name they propose when one is there already.
run_root=$(mktemp -d "${TMPDIR:-/tmp}/zentrimo-test.XXXXXX")
trap 'rm -rf "$run_root"' EXIT
mkdir -p "$run_root"/{home,config,data,cache,runtime}
chmod 700 "$run_root/runtime"
export HOME="$run_root/home"
export XDG_CONFIG_HOME="$run_root/config" XDG_DATA_HOME="$run_root/data"
export XDG_CACHE_HOME="$run_root/cache" XDG_RUNTIME_DIR="$run_root/runtime"
export QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C.UTF-8

supp="$PWD/tests/sanitizer"
# intercept_tls_get_addr=0: the leak checker of GCC 12 crashes reading the thread-local
# blocks of libraries loaded while the program runs (the print dialog's CUPS plug-in brings
# GnuTLS); without it those blocks are not searched for pointers, everything else still is.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"

echo "== The whole program"
(cd build/test && ctest --output-on-failure -j "$(nproc)")
echo "== The engine libraries without Widgets"
(cd build/engine && ctest --output-on-failure -j "$(nproc)")
echo "== The worker threads under ThreadSanitizer"
(cd build/tsan && ctest --output-on-failure -j "$(nproc)" -L threads)
