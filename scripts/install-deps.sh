#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the desktop host need.
# Idempotent: installs only what is missing. Uses sudo only when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev liburiparser-dev
  openjdk-17-jdk-headless default-jdk-headless
  libwebkit2gtk-4.1-dev libx11-dev xvfb xauth xdg-utils curl
  clang-14 libclang-rt-14-dev clang-16 libc++-16-dev libc++abi-16-dev
  libboost-dev libcli11-dev
  nodejs python3-gi gir1.2-webkit2-4.1 node-typescript
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# npm packs the web client. Debian ships it apart from nodejs; other builds of nodejs bring their
# own and conflict with Debian's package, so it is asked for only when there is none.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
