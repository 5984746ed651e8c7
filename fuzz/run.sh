#!/bin/sh
# Builds the fuzz targets with clang-14 (libFuzzer + AddressSanitizer) in
# build/Fuzz and runs the template fuzzer for a bounded time.
#   fuzz/run.sh [seconds]        (default 300)
# Findings are written to build/Fuzz/findings/; the corpus grows in
# build/Fuzz/corpus/, seeded from fuzz/corpus/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-300}
build=build/Fuzz

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug -DZENTRIMO_FUZZ=ON \
  -DZENTRIMO_BUILD_TESTS=OFF -DZENTRIMO_BUILD_BENCH=OFF
cmake --build "$build" --target template_fuzz

mkdir -p "$build/corpus" "$build/findings"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
  "$build/fuzz/template_fuzz" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=4096 \
  -dict=fuzz/template.dict -artifact_prefix="$build/findings/" \
  "$build/corpus" fuzz/corpus
