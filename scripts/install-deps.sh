#!/usr/bin/env bash
# Installs every Debian 12 package the project needs. Idempotent: quick when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev qtdeclarative5-dev-tools qtquickcontrols2-5-dev
  libqt5xmlpatterns5-dev libqt5svg5-dev
  qml-module-qtquick2 qml-module-qtquick-controls qml-module-qtquick-layouts
  qml-module-qtquick-dialogs qml-module-qtquick-xmllistmodel qml-module-qtgraphicaleffects
  qml-module-qtquick-window2 qml-module-qtqml-models2
  libboost1.74-dev libboost-thread1.74-dev libboost-filesystem1.74-dev libboost-system1.74-dev
  libboost-date-time1.74-dev libboost-chrono1.74-dev
  libjsoncpp-dev libtinyxml-dev
  liblua5.1-0-dev lua-bitop-dev lua5.1
  libsqlite3-dev sqlite3 libssl-dev
  xvfb xauth libxcb1-dev python3-pyftpdlib fonts-dejavu-core
  clang-14 libclang-rt-14-dev lld redis-server redis-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
