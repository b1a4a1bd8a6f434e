#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-serialport-dev qt6-svg-dev libqt6opengl6-dev
  qt6-l10n-tools libgl-dev libxkbcommon-dev
  libsqlite3-dev libsqlcipher-dev sqlite3
  libcpp-httplib-dev nlohmann-json3-dev libssl-dev zlib1g-dev
  libsodium-dev libxlsxwriter-dev libminizip-dev libpugixml-dev libfreexl-dev
  libzint-dev libpcsclite-dev libboost-dev libcups2-dev
  qt6-translations-l10n zbar-tools poppler-utils pcscd vsmartcard-vpcd
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3-openpyxl xvfb xauth fonts-noto-cjk fonts-wqy-microhei socat
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
