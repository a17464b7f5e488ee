#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache
  # core
  libsqlite3-dev sqlite3 nlohmann-json3-dev libhowardhinnant-date-dev uuid-dev libicu-dev libbrotli-dev brotli
  # desktop shell (libgl1-mesa-dri is a hard run-time need that is only recommended)
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libkeybinder-3.0-dev
  libnotify-dev libxss-dev libgl1-mesa-dri
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox xcompmgr xdotool x11-utils x11-xserver-utils imagemagick
  # (status-notifier-watcher and gdbus stand in for a desktop's tray host)
  haskell-status-notifier-item-utils libglib2.0-bin
  dbus-daemon dbus-bin dbus-x11 notification-daemon fonts-noto-cjk fonts-noto-color-emoji fonts-inter chromium curl wrk python3 clang-format
  # the fuzz targets (libFuzzer comes with clang's runtime)
  clang libclang-rt-14-dev
  # the Debian package check
  desktop-file-utils dpkg-dev
  # web build
  nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  # node and npm may come from elsewhere on the machine; only install them when absent
  if [[ $p == nodejs && -x "$(command -v node)" ]] || [[ $p == npm && -x "$(command -v npm)" ]]; then
    continue
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages of every front-end project that has a lock file
while IFS= read -r lock; do
  dir=$(dirname "$lock")
  if [[ ! -d $dir/node_modules ]] || [[ $lock -nt $dir/node_modules/.package-lock.json ]]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done < <(find . -name package-lock.json -not -path '*/node_modules/*' | sort)
