# Sourced by the desktop benchmark scripts: from the repository root, with the build folder as
# the first argument (default build/), sets `build`, `bench` (the desktop_bench program) and
# `results` (the folder of the results: $QAVO_BENCH_RESULTS, default $build/bench, made here),
# and drops that argument from "$@". `script` names the caller in the message when
# desktop_bench is not built.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
shift $(( $# > 0 ? 1 : 0 ))
bench="$build/bin/desktop_bench"
if [[ ! -x "$bench" ]]; then
  echo "$script: $bench is not built (needs the desktop host)" >&2
  exit 1
fi
results=${QAVO_BENCH_RESULTS:-$build/bench}
mkdir -p "$results"
