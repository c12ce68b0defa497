#!/usr/bin/env bash
# Installs the Debian 12 packages Paragrid needs to build, test and run. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev
  libzip-dev libdeflate-dev libssl-dev libpugixml-dev libxlsxwriter-dev zlib1g-dev libuchardet-dev libgumbo-dev
  # WordPerfect and Works documents
  librevenge-dev libwpd-dev libwps-dev
  fonts-liberation groff-base desktop-file-utils
  # real glyphs for Chinese, Japanese, Korean, Arabic, Hebrew and other scripts in the result window
  fonts-noto-cjk fonts-noto-core
  # the CI gates: formatting, static analysis, the fuzz targets (libFuzzer)
  clang-format-14 clang-tidy-14
  clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
