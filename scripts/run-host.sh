#!/usr/bin/env bash
# `make run`: the desktop host on its embedded defaults (sandbox, sample game). Without a
# display it plays the sample session unattended under a virtual one, prints the page traffic,
# writes build/screenshot.png and exits 0 only if the whole session passed.
set -euo pipefail
cd "$(dirname "$0")/.."
host=build/bin/qavo-host
if [ ! -x "$host" ]; then
  echo "run-host: $host is missing; run 'make build' first" >&2
  exit 2
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$host" "$@"
fi
echo "run-host: no display; playing the sample session under xvfb-run" >&2
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  "$host" --autoplay --exit-after "${QAVO_RUN_TIMEOUT:-90}" --screenshot build/screenshot.png "$@"
