#!/usr/bin/env bash
# Builds the release, packs the Debian package, unpacks it into a throw-away root and checks
# its file list, its desktop entry and that the installed executable answers.
# Usage: check-package.sh [build folder]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [[ ${1:-} == "" ]]; then
  JOBS=${JOBS:-4} bash scripts/build.sh release
fi
(cd "$build" && rm -f quillmere_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quillmere_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

expected=(
  ./usr/bin/quillmere
  ./usr/lib/quillmere/quillmere
  ./usr/lib/quillmere/quillmere-desktop.so
  ./usr/share/applications/com.quillmere.desktop.desktop
  ./usr/share/icons/hicolor/scalable/apps/com.quillmere.desktop.svg
)
for n in 16 24 32 48 64 128 256 512; do
  expected+=("./usr/share/icons/hicolor/${n}x${n}/apps/com.quillmere.desktop.png")
done
listed=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
if [[ $listed != "$want" ]]; then
  echo "package file list differs:" >&2
  diff <(echo "$want") <(echo "$listed") >&2 || true
  exit 1
fi

depends=$(dpkg-deb -f "$deb" Depends)
for need in libwebkit2gtk-4.1-0 libgtk-3-0 libayatana-appindicator3-1 libkeybinder-3.0-0 libnotify4 \
  libsqlite3-0 libbrotli1 libgl1-mesa-dri fonts-noto-cjk; do
  [[ $depends == *"$need"* ]] || { echo "Depends lacks $need: $depends" >&2; exit 1; }
done

dpkg-deb -x "$deb" "$root"
[[ $(readlink "$root/usr/bin/quillmere") == ../lib/quillmere/quillmere ]] || { echo "bin link is wrong" >&2; exit 1; }
help=$("$root/usr/bin/quillmere" cli --help)
[[ $help == *"Quillmere CLI"* ]] || { echo "cli --help did not answer: $help" >&2; exit 1; }
desktop-file-validate "$root/usr/share/applications/com.quillmere.desktop.desktop"
echo "package ok: $deb"
