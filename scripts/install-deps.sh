#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# With --fuzz also clang and its libFuzzer runtime, for scripts/fuzz.sh.
set -euo pipefail
packages=(g++ make cmake pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libpugixml-dev libopencc-dev libzip-dev nlohmann-json3-dev libcpp-httplib-dev libicu-dev
  chromium chromium-driver python3-selenium
  fonts-wqy-zenhei)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
