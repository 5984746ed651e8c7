#!/bin/sh
# Builds the fuzz targets with clang-14 (libFuzzer + AddressSanitizer) in
# build/Fuzz and runs one of them for a bounded time.
#   fuzz/run.sh [seconds] [template|prevwage]     (default 300 seconds, template)
# template: the template reader and interpreter; prevwage: the readers of
# the wage, occupation, ZIP-code and position files.
# Findings are written to build/Fuzz/findings/ (prevwage: findings-prevwage/);
# the corpus grows in build/Fuzz/corpus/ (prevwage: corpus-prevwage/), seeded
# from fuzz/corpus/ (prevwage: fuzz/corpus-prevwage/).
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-300}
target=${2:-template}
build=build/Fuzz

case "$target" in
  template) suffix= ; max_len=4096 ; dict=-dict=fuzz/template.dict ;;
  prevwage) suffix=-prevwage ; max_len=4096 ; dict= ;;
  *) echo "unknown fuzz target: $target (template or prevwage)" >&2; exit 2 ;;
esac

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug -DZENTRIMO_FUZZ=ON \
  -DZENTRIMO_BUILD_TESTS=OFF -DZENTRIMO_BUILD_BENCH=OFF
cmake --build "$build" --target "${target}_fuzz"

mkdir -p "$build/corpus$suffix" "$build/findings$suffix"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
  "$build/fuzz/${target}_fuzz" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len="$max_len" \
  $dict -artifact_prefix="$build/findings$suffix/" \
  "$build/corpus$suffix" "fuzz/corpus$suffix"
