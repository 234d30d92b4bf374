#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12; does nothing when all is there.
set -euo pipefail

packages=(cmake g++ make pkg-config gettext libgtest-dev libwxgtk3.2-dev libgtk-3-dev
          xvfb xauth xdotool x11-apps weston imagemagick python3 locales clang-format-14
          clang-14 libclang-rt-14-dev llvm-14)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
run_as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps.sh: these packages are missing and installing them needs root:" >&2
        echo "    apt-get install ${missing[*]}" >&2
        echo "Run that as root (or install sudo), then run make again." >&2
        exit 1
    fi
    run_as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -qq
"${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
