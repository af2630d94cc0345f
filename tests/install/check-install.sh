#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds a game project against it with
# find_package(Qavo) and with pkg-config, and runs the installed programs from there.
# Then moves the prefix and builds a sandbox-only consumer against the moved one, with each.
# Usage: check-install.sh BUILD_DIR CONSUMER_SOURCE_DIR VERSION [SANDBOX_CONSUMER_SOURCE_DIR]
set -euo pipefail
build=$1
consumer=$2
version=$3
sandbox_consumer=${4:-$(dirname "$consumer")/sandbox-consumer}

work=$(mktemp -d)
host_pid=""
cleanup() {
    if [[ -n "$host_pid" ]]; then kill "$host_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log"

for file in bin/qavo-host bin/qavo-sandbox \
    share/qavo/java/qavo-android.jar share/qavo/java/qavo-bridge.jar share/qavo/java/qavo-platform-sdk.jar \
    share/qavo/java/qavo-host.jsa share/qavo/java/qavo-host.jsa.classpath \
    share/qavo/web/qavo-bridge.js share/qavo/web/qavo-bridge.d.ts share/qavo/web/sample-game/index.html \
    lib/libqavo_engine.a lib/libqavo_sdk.a lib/libqavo_app.a lib/libqavo_sandbox.a \
    include/qavo/engine/Json.h include/qavo/sdk/QavoSDK.h include/qavo/app/PageReply.h \
    include/qavo/sandbox/SandboxServer.h \
    lib/cmake/Qavo/QavoConfig.cmake lib/cmake/Qavo/QavoConfigVersion.cmake lib/cmake/Qavo/QavoTargets.cmake \
    lib/pkgconfig/qavo.pc lib/pkgconfig/qavo-sandbox.pc; do
    [[ -e "$prefix/$file" ]] || fail "the install has no $file"
done

# No path of this machine's toolchain: the compiler's libbacktrace and the JDK are found on the
# consumer's machine (the JDK in qavo.pc only as its jvmdir variable, which a consumer may set).
if grep -n -e 'libbacktrace' -e '/usr/lib/gcc' -e '/usr/lib/jvm' "$prefix"/lib/cmake/Qavo/*.cmake; then
    fail "the CMake package names paths of the build machine's toolchain"
fi
if grep -n -e 'libbacktrace' -e '/usr/lib/gcc' "$prefix"/lib/pkgconfig/*.pc ||
    grep -v '^jvmdir=' "$prefix"/lib/pkgconfig/*.pc | grep -n '/usr/lib/jvm'; then
    fail "the pkg-config files name paths of the build machine's toolchain"
fi
# The JDK of qavo.pc is the configured alias (the system's default JDK), never the build's own
# JDK directory, by the path it was found at or by the one it resolves to.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
jvm_alias=$(cached QAVO_PC_JVM_HOME)
build_jdk=$(dirname "$(cached JAVA_INCLUDE_PATH)")
[[ -n "$jvm_alias" && -n "$build_jdk" ]] || fail "the build's cache names no JDK"
grep -qxF "jvmdir=$jvm_alias" "$prefix/lib/pkgconfig/qavo.pc" ||
    fail "qavo.pc's jvmdir is not $jvm_alias: $(grep '^jvmdir=' "$prefix/lib/pkgconfig/qavo.pc")"
for jdk in "$build_jdk" "$(readlink -f "$build_jdk")"; do
    if [[ "$jdk" != "$jvm_alias" ]] && grep -nF "$jdk" "$prefix"/lib/pkgconfig/*.pc; then
        fail "the pkg-config files name the build's JDK $jdk"
    fi
done

expected=$'window.rec(\'{"success":true}\')\nQavo\nsandbox listening'

# find_package(Qavo) with its imported targets.
cmake -S "$consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" > "$work/consumer.log" ||
    { cat "$work/consumer.log"; fail "find_package(Qavo) failed"; }
cmake --build "$work/consumer" > "$work/consumer-build.log" ||
    { cat "$work/consumer-build.log"; fail "the find_package consumer did not build"; }
out=$("$work/consumer/consumer")
[[ "$out" == "$expected"$'\nsample game installed' ]] || fail "the find_package consumer printed: $out"

# pkg-config, relocated: the file finds its prefix from where it lies.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
[[ "$(pkg-config --modversion qavo)" == "$version" ]] || fail "pkg-config version $(pkg-config --modversion qavo)"
# Another JDK is one variable away.
flags=$(pkg-config --cflags --libs --define-variable=jvmdir=/opt/other-jdk qavo)
[[ "$flags" == *"-I/opt/other-jdk/include "* && "$flags" == *"-L/opt/other-jdk/lib/server "* &&
    "$flags" != *"$jvm_alias"* ]] || fail "jvmdir does not choose the JDK: $flags"
# shellcheck disable=SC2046
c++ "$consumer/main.cpp" -o "$work/pc-consumer" $(pkg-config --cflags --libs qavo) ||
    fail "the pkg-config consumer did not build"
out=$("$work/pc-consumer")
[[ "$out" == "$expected" ]] || fail "the pkg-config consumer printed: $out"

[[ "$("$prefix/bin/qavo-host" --version)" == "qavo-host $version" ]] || fail "qavo-host --version"
[[ "$("$prefix/bin/qavo-sandbox" --version)" == "qavo-sandbox $version" ]] || fail "qavo-sandbox --version"

# The installed host serves the installed sample game and loads the installed jars. The copy
# carries a mark the source tree's does not.
echo "<!-- installed copy -->" >> "$prefix/share/qavo/web/sample-game/index.html"
mkfifo "$work/control"
cd "$work"
env -u QAVO_JAVA_CLASSPATH "$prefix/bin/qavo-host" --control --exit-after 60 < "$work/control" > "$work/host.log" 2>&1 &
host_pid=$!
exec 3> "$work/control"
for _ in $(seq 300); do
    grep -q '^\[page\] finished 200 ' "$work/host.log" && break
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q '^\[page\] finished 200 http://127.0.0.1:[0-9]*/game/sample-game/index.html$' "$work/host.log" ||
    { cat "$work/host.log"; fail "the installed host did not load the sample game"; }
grep -q 'Qavo SDK 初始化完成' "$work/host.log" || { cat "$work/host.log"; fail "the SDK did not start"; }
sandbox=$(sed -n 's/^\[host\] sandbox //p' "$work/host.log")
curl -sf "$sandbox/game/sample-game/index.html" | grep -q "installed copy" ||
    fail "the installed host does not serve the installed web folder"
echo "quit 0" >&3
exec 3>&-
status=0
wait "$host_pid" || status=$?
host_pid=""
[[ $status -eq 0 ]] || { cat "$work/host.log"; fail "the installed host exited with $status"; }
# The prefix moved elsewhere after installing: a sandbox-only consumer builds against it with
# each, and neither asks for the JVM.
moved=$work/moved/prefix
mkdir -p "$work/moved"
mv "$prefix" "$moved"
export PKG_CONFIG_PATH=$moved/lib/pkgconfig
flags=$(pkg-config --cflags --libs qavo-sandbox)
[[ "$flags" != *jvm* ]] || fail "pkg-config qavo-sandbox asks for the JVM: $flags"
[[ "$flags" == *"$moved/"* ]] || fail "pkg-config qavo-sandbox does not follow the moved prefix: $flags"
# shellcheck disable=SC2086
c++ "$sandbox_consumer/main.cpp" -o "$work/pc-sandbox-consumer" $flags ||
    fail "the pkg-config sandbox consumer did not build"
expected_sandbox=$'sandbox listening\nci-secret'
out=$("$work/pc-sandbox-consumer")
[[ "$out" == "$expected_sandbox" ]] || fail "the pkg-config sandbox consumer printed: $out"
cmake -S "$sandbox_consumer" -B "$work/sandbox-consumer" -G Ninja -DCMAKE_PREFIX_PATH="$moved" \
    > "$work/sandbox-consumer.log" || { cat "$work/sandbox-consumer.log"; fail "find_package(Qavo) failed when moved"; }
cmake --build "$work/sandbox-consumer" > "$work/sandbox-consumer-build.log" ||
    { cat "$work/sandbox-consumer-build.log"; fail "the find_package sandbox consumer did not build"; }
out=$("$work/sandbox-consumer/sandbox-consumer")
[[ "$out" == "$expected_sandbox" ]] || fail "the find_package sandbox consumer printed: $out"
for program in "$work/pc-sandbox-consumer" "$work/sandbox-consumer/sandbox-consumer"; do
    if ldd "$program" | grep -q libjvm; then fail "$program loads the JVM"; fi
done
echo "install check passed"
