# Sourced by the desktop benchmark scripts: from the repository root, with the build folder as
# the first argument (default build/), sets `build` and `bench` (the desktop_bench program),
# drops that argument from "$@" and makes $build/bench for the results. `script` names the
# caller in the message when desktop_bench is not built.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
shift $(( $# > 0 ? 1 : 0 ))
bench="$build/bin/desktop_bench"
if [[ ! -x "$bench" ]]; then
  echo "$script: $bench is not built (needs the desktop host)" >&2
  exit 1
fi
mkdir -p "$build/bench"
