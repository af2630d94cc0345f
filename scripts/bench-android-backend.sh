#!/usr/bin/env bash
# The page's login round trip in qavo-host through the Android web view backend (C++ backend,
# JNI, the stand-in android.webkit.WebView drawn with WebKitGTK) beside the WebKitGTK backend,
# printed as a table and kept in build/bench/android-backend-*.json (or $QAVO_BENCH_RESULTS).
# Usage: scripts/bench-android-backend.sh [BUILD_DIR] [--requests N]
set -euo pipefail
script=bench-android-backend
source "$(dirname "$0")/desktop-bench-env.sh"
for backend in webkitgtk android; do
  xvfb-run -a -s "-screen 0 1280x800x24" "$bench" --backend "$backend" --round-trip-only 1 --only host \
    --json "$results/android-backend-$backend.json" "$@" >/dev/null
done
python3 - "$results" <<'PY'
import json, sys
d = sys.argv[1]
runs = {b: json.load(open(f"{d}/android-backend-{b}.json"))["host"]["roundTrip"] for b in ("webkitgtk", "android")}
print("Login round trip in the page, qavo-host by web view backend")
print(f"{'':40} {'webkitgtk':>12} {'android':>12}")
def cell(value, key):
    return str(value) if key == "failures" else f"{float(value):.2f}"
for key, label in (("p50", "p50 (ms)"), ("p99", "p99 (ms)"), ("mean", "mean (ms)"), ("failures", "failed replies")):
    print(f"{label:40} {cell(runs['webkitgtk'][key], key):>12} {cell(runs['android'][key], key):>12}")
PY
