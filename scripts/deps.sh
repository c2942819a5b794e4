#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the build, the tests and the tools need.
set -euo pipefail
packages=(
  build-essential binutils cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
  qt6-base-dev libqt6opengl6-dev libgl-dev
  libserialport-dev libfreetype-dev libpng-dev libicu-dev libharfbuzz-dev libcairo2-dev
  libfontconfig-dev
  xvfb xauth x11-utils imagemagick at-spi2-core python3-pyatspi dbus-x11 fonts-liberation fonts-dejavu-core fonts-noto-core
  fonts-freefont-ttf
  dpkg-dev file poppler-utils
  lintian appstream desktop-file-utils bash-completion man-db groff-base
  ansible-core python3
  gettext python3-polib locales-all qt6-translations-l10n fonts-noto-cjk
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y "${missing[@]}"
