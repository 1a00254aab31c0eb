#!/usr/bin/env bash
# Installs what is missing, builds, then either starts Ampora ("run") or runs every test ("test").
#   run  [device]  start the program; without a device a simulated unit is started for it
#   test           build and run the whole test suite
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}
shift || true

pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6serialport6-dev libqt6opengl6-dev
      qt6-serialport-dev libqt6charts6-dev qt6-charts-dev libgl1-mesa-dev libmodbus-dev libgtest-dev
      libgmock-dev libbenchmark-dev libquazip1-qt6-dev python3-openpyxl mbpoll python3-pymodbus python3-serial python3-serial-asyncio poppler-utils xvfb xauth)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=${AMPORA_BUILD_DIR:-build}
# -O1 without debug info: the program spends its time waiting on a serial line, and the build
# takes half as long as with -O2 -g, which counts on a two-core machine.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" >/dev/null
cmake --build "$build" -j"$(nproc)"

case "$mode" in
  test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
  run)
    cd "$build"
    if [ $# -gt 0 ]; then
      exec ./ampora --device "$1"
    fi
    # No device: a simulated unit on a pseudo-terminal stands in for one.
    model=${AMPORA_SIM_MODEL:-TALIXC}
    coproc SIM { exec ./ampora-unitsim --model "$model"; }
    trap 'kill $SIM_PID 2>/dev/null || true' EXIT
    read -r dev <&"${SIM[0]}"
    echo "Simulated $model unit on $dev"
    ./ampora --device "$dev"
    ;;
  *)
    echo "usage: $0 run [device] | test" >&2; exit 2 ;;
esac
