#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Packages named as arguments are installed too (fuzz/run.sh asks for clang
# and its libFuzzer runtime, which the main build does not need).
set -euo pipefail
packages=(g++ cmake ninja-build rapidjson-dev libcurl4-openssl-dev libssl-dev
          googletest libgtest-dev libbenchmark-dev libtcod-dev valgrind clang-format git python3
          pkg-config libpng-dev libjpeg62-turbo-dev libtinyxml2-dev zlib1g-dev
          libjpeg-turbo-progs openjdk-17-jdk-headless
          g++-aarch64-linux-gnu qemu-user "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
