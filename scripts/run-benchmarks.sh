#!/usr/bin/env bash
# Runs every benchmark binary of the default build and keeps the results in build/bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build/bench
echo "Machine: $(nproc) cores, $(uname -m)"
shopt -s nullglob
for bench in build/bin/bench_*; do
  name=$(basename "$bench")
  echo "== $name"
  "$bench" --benchmark_out="build/bench/$name.json" --benchmark_out_format=json
done
if [[ -x build/bin/qavo-host ]]; then
  echo "== desktop host"
  bash scripts/bench-desktop.sh build
fi
if [[ -x build/bin/qavo-host && -x build/bin/desktop_bench ]]; then
  echo "== web view backends"
  bash scripts/bench-android-backend.sh build
fi
