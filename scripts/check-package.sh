#!/usr/bin/env bash
# Builds the release, packs the Debian package, unpacks it into a throw-away root and checks
# its file list, its documents and description, that its Depends bring every library its files
# need and what they load at run time, its desktop entry and that the installed executable answers.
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
  ./usr/share/doc/quillmere/changelog.gz
  ./usr/share/doc/quillmere/copyright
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
# Loaded at run time, so no file's libraries name them.
for need in libgl1-mesa-dri fonts-noto-cjk; do
  [[ $depends == *"$need"* ]] || { echo "Depends lacks $need: $depends" >&2; exit 1; }
done
description=$(dpkg-deb -f "$deb" Description)
(($(wc -l <<<"$description") > 3)) || { echo "no extended description: $description" >&2; exit 1; }

dpkg-deb -x "$deb" "$root"
python3 scripts/check-package-libraries.py "$root" "$depends"
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/quillmere/changelog.gz" | head -1 | grep -qF "quillmere ($version) " ||
  { echo "the changelog does not begin with version $version" >&2; exit 1; }
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/quillmere/copyright" || { echo "the copyright file is not machine-readable" >&2; exit 1; }
[[ $(readlink "$root/usr/bin/quillmere") == ../lib/quillmere/quillmere ]] || { echo "bin link is wrong" >&2; exit 1; }
help=$("$root/usr/bin/quillmere" cli --help)
[[ $help == *"Quillmere CLI"* ]] || { echo "cli --help did not answer: $help" >&2; exit 1; }
desktop-file-validate "$root/usr/share/applications/com.quillmere.desktop.desktop"
echo "package ok: $deb"
