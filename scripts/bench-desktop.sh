#!/usr/bin/env bash
# The desktop host beside a bare WebKitGTK window: login round trip in the page (also with the
# platform answering in process, --platform scripted), start-up, peak memory and idle CPU (also
# of the host serving a folder, with --watch and without), printed as a table and kept in
# build/bench/desktop.json
# ($QAVO_BENCH_RESULTS/desktop.json when set).
# Usage: scripts/bench-desktop.sh [BUILD_DIR] [desktop_bench options, e.g. --requests 200]
set -euo pipefail
script=bench-desktop
source "$(dirname "$0")/desktop-bench-env.sh"
# Its own virtual display, so that a desktop session's compositor does not pace the numbers.
xvfb-run -a -s "-screen 0 1280x800x24" "$bench" --json "$results/desktop.json" "$@"
