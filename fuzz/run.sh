#!/bin/sh
# Builds the fuzz targets with clang-14 (libFuzzer + AddressSanitizer) in
# build/Fuzz and runs one of them for a bounded time.
#   fuzz/run.sh [seconds] [template|rtf|activity|prevwage|tablefile|webpage]  (default 300 seconds, template)
# template: the template reader and interpreter; rtf: the RTF reader;
# activity: the readers of the usage-activity service's answers and service
# description; prevwage: the readers of the wage, occupation, ZIP-code and
# position files; tablefile: the comparison list's table files and the city
# lists it imports; webpage: the census and survey pages from a server, read,
# bounded and laid out (pages up to 256 KB; an input that takes longer than
# the time-out fails the run).
# Findings are written to build/Fuzz/findings/ (rtf: findings-rtf/, and so
# on); the corpus grows in build/Fuzz/corpus/ (rtf: corpus-rtf/), seeded
# from fuzz/corpus/ (rtf: fuzz/corpus-rtf/).
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-300}
target=${2:-template}
build=build/Fuzz
# Seconds one input may take before the run fails.
timeout=20
# Inputs grow to their longest step by step (-len_control); a target whose
# inputs matter by their size starts at the longest.
len_control=100
# ASan options beyond finding leaks.
asan_more=

case "$target" in
  template) suffix= ; max_len=4096 ;;
  rtf) suffix=-rtf ; max_len=8192 ;;
  activity) suffix=-activity ; max_len=8192 ;;
  prevwage) suffix=-prevwage ; max_len=4096 ;;
  tablefile) suffix=-tablefile ; max_len=4096 ;;
  # webpage: leaks are looked for after each input (libFuzzer does), not at
  # the end, where the fonts that Qt keeps until then would count as leaked.
  webpage) suffix=-webpage ; max_len=262144 ; timeout=10 ; len_control=0 ; asan_more=:leak_check_at_exit=0 ;;
  *) echo "unknown fuzz target: $target (template, rtf, activity, prevwage, tablefile or webpage)" >&2; exit 2 ;;
esac

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug -DZENTRIMO_FUZZ=ON \
  -DZENTRIMO_BUILD_TESTS=OFF -DZENTRIMO_BUILD_BENCH=OFF
cmake --build "$build" --target "${target}_fuzz"

mkdir -p "$build/corpus$suffix" "$build/findings$suffix"
# Leaks inside system libraries (the font cache) are suppressed as in the tests.
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1$asan_more \
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
  "$build/fuzz/${target}_fuzz" \
  -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=4096 -max_len="$max_len" -len_control="$len_control" \
  -dict="fuzz/$target.dict" -artifact_prefix="$build/findings$suffix/" \
  "$build/corpus$suffix" "fuzz/corpus$suffix"
