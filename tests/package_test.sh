#!/usr/bin/env bash
# The Debian package: built by cpack from this build tree, its dependencies
# declared, unpacked with dpkg -x into a scratch root, and `livralo --version`
# run from there. Exits 77 (skipped) where cpack or dpkg-deb is missing.
set -euo pipefail
build=$1
if ! command -v cpack >/dev/null || ! command -v dpkg-deb >/dev/null; then
  echo "skipped: cpack or dpkg-deb is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log") ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libncursesw6 libsodium23; do
  grep -q "$lib" <<<"$depends" || { echo "FAIL: $lib not among the dependencies: $depends"; exit 1; }
done
dpkg -x "$deb" "$work/root"
version=$("$work/root/usr/bin/livralo" --version)
[[ $version == "livralo "* ]] || { echo "FAIL: livralo --version said: $version"; exit 1; }
for f in usr/bin/lv_settings usr/bin/lv_report usr/lib/livralo/menu usr/lib/livralo/eleve_lv \
  usr/lib/livralo/activ_lv usr/lib/livralo/copie_lv usr/lib/livralo/gestion \
  usr/lib/livralo/make_demo; do
  [ -x "$work/root/$f" ] || { echo "FAIL: $f missing from the package"; exit 1; }
done
[ -f "$work/root/usr/share/man/man1/livralo.1" ] || { echo "FAIL: no man page"; exit 1; }
echo "ok: $(basename "$deb") ($version)"
