#!/usr/bin/env bash
# Refreshes standins/desktop/host-classes.lst, the classes the desktop host's VM loads to start and show the
# sample game: the build archives them (qavo-host.jsa) for the VM to map at start. Run it after
# the stand-ins change what they load at start; a stale list only leaves classes out of the
# archive (they then load from the jars as before).
# Usage: scripts/host-class-list.sh [BUILD_DIR]   (needs a built host and Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
host="$build/bin/qavo-host"
[[ -x "$host" ]] || { echo "host-class-list: $host is not built" >&2; exit 1; }
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# Without a sandbox URL the host serves the sample game from its embedded sandbox. No archive is
# mapped meanwhile, so that the list also has what the VM loads to read a class from the jars
# (for those it does not archive), whatever the state of the build's archive.
QAVO_JVM_OPTIONS="-Xshare:off -XX:DumpLoadedClassList=$list" \
    xvfb-run -a -s "-screen 0 1280x800x24" "$host" --exit-after 8 > /dev/null 2>&1
# Proxy classes are made at run time and cannot be archived.
grep -v '^jdk/proxy' "$list" > standins/desktop/host-classes.lst
echo "standins/desktop/host-classes.lst: $(grep -cv '^[#@]' standins/desktop/host-classes.lst) classes"
