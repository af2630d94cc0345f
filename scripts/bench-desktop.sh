#!/usr/bin/env bash
# The desktop host beside a bare WebKitGTK window: login round trip in the page, start-up,
# peak memory and idle CPU, printed as a table and kept in build/bench/desktop.json.
# Usage: scripts/bench-desktop.sh [BUILD_DIR] [desktop_bench options, e.g. --requests 200]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift $(( $# > 0 ? 1 : 0 ))
bench="$build/bin/desktop_bench"
if [[ ! -x "$bench" ]]; then
  echo "bench-desktop: $bench is not built (needs the desktop host)" >&2
  exit 1
fi
mkdir -p "$build/bench"
# Its own virtual display, so that a desktop session's compositor does not pace the numbers.
xvfb-run -a -s "-screen 0 1280x800x24" "$bench" --json "$build/bench/desktop.json" "$@"
