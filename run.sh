#!/usr/bin/env bash
# Builds the release configuration into build/release/zentrimo/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTRIMO_BUILD_TESTS=OFF -DZENTRIMO_BUILD_BENCH=OFF >/dev/null
cmake --build build/release
exec build/release/zentrimo/zentrimo "$@"
