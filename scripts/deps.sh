#!/usr/bin/env bash
# Installs the Debian packages LUMAR needs, when they are missing. As root it runs apt-get;
# otherwise it prints the very commands root would run, to be run as root through sudo or
# su (whichever the system has; a minimal Debian has no sudo), and stops.
# Usage: scripts/deps.sh run|test|ci|model (model: what scripts/train_russian_model.py needs)
set -euo pipefail

base=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libgl-dev)
tests=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils python3-minimal parallel time
       openbox trayer xdotool)
model=(python3 gettext hunspell-tools hunspell-ru mythes-ru)
ci=(clang libclang-rt-14-dev enca uchardet desktop-file-utils dpkg-dev librsvg2-bin file man-db time)

case "${1:-run}" in
  run) wanted=("${base[@]}") ;;
  test) wanted=("${base[@]}" "${tests[@]}") ;;
  ci) wanted=("${base[@]}" "${tests[@]}" "${ci[@]}") ;;
  model) wanted=("${model[@]}") ;;
  *) echo "usage: $0 run|test|ci|model" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

install="DEBIAN_FRONTEND=noninteractive apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ${missing[*]}"

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  sh -c "$install"
else
  echo "LUMAR needs these Debian packages. Install them as root with:" >&2
  if command -v sudo >/dev/null; then
    echo "  sudo sh -c '$install'" >&2
  else
    echo "  su -c '$install'" >&2
  fi
  exit 1
fi
