#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those that are missing).
set -euo pipefail
PACKAGES=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  zlib1g-dev libpng-dev libjpeg-dev libogg-dev libvorbis-dev libtheora-dev libtinyxml-dev
  libsdl2-dev libpixman-1-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  libfreetype-dev fonts-dejavu-core fonts-wqy-microhei)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
