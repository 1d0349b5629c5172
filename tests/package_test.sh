#!/usr/bin/env bash
# The Debian package: built by cpack from this build tree, its dependencies
# computed from the binaries, unpacked with dpkg -x into a scratch root and
# started from there; one program file under five names, the manual pages and
# the changelog compressed as Debian wants them, a copyright file; lintian
# finds no error or warning, the desktop entries and the AppStream metainfo
# validate. Exits 77 (skipped) where cpack, dpkg-deb or lintian is missing.
set -euo pipefail
build=$1
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
fail() {
  echo "FAIL: $*"
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log") ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libncursesw6 libsodium23 libc6; do
  grep -q "$lib" <<<"$depends" || fail "$lib not among the dependencies: $depends"
done
description=$(dpkg-deb -f "$deb" Description)
[ "$(wc -l <<<"$description")" -gt 3 ] || fail "no extended description: $description"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer != *localhost* ]] || fail "maintainer at localhost: $maintainer"

dpkg -x "$deb" "$work/root"
root=$work/root
version=$("$root/usr/bin/livralo" --version)
[[ $version == "livralo "* ]] || fail "livralo --version said: $version"
for f in usr/bin/livralo usr/bin/lv_settings usr/bin/lv_report usr/lib/livralo/lv_programmes \
  usr/lib/livralo/make_demo; do
  [ -x "$root/$f" ] && [ ! -L "$root/$f" ] || fail "$f missing from the package"
  file "$root/$f" | grep -q ", stripped" || fail "$f is not stripped"
done
for name in menu eleve_lv activ_lv copie_lv gestion; do
  [ "$(readlink "$root/usr/lib/livralo/$name")" = lv_programmes ] ||
    fail "usr/lib/livralo/$name is not a link to the program file"
done
for page in livralo lv_settings lv_report make_demo; do
  gz=$root/usr/share/man/man1/$page.1.gz
  [ -f "$gz" ] || fail "no manual page $page(1)"
  gzip -t "$gz" || fail "$page.1.gz is damaged"
  # gzip -9n: no file name, no time stamp (bytes 4-7 are zero), best compression (byte 8 is 2).
  [ "$(od -An -tx1 -j3 -N6 "$gz" | tr -d ' ')" = 000000000002 ] || fail "$page.1.gz is not gzip -9n"
done
[ -f "$root/usr/share/doc/livralo/copyright" ] || fail "no copyright file"
gzip -t "$root/usr/share/doc/livralo/changelog.gz" || fail "no changelog"

# The desktop entries, their icon and the AppStream metainfo.
for entry in org.livralo.Livralo org.livralo.Livralo.Eleves; do
  desktop=$root/usr/share/applications/$entry.desktop
  [ -f "$desktop" ] || fail "no desktop entry $entry"
  desktop-file-validate "$desktop" || fail "$entry.desktop does not validate"
  grep -q '^Categories=Education;' "$desktop" || fail "$entry is not in the Education category"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/org.livralo.Livralo.svg" ] || fail "no icon"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.livralo.Livralo.metainfo.xml" ||
  fail "the AppStream metainfo does not validate"
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in xterm xfonts-base; do
  grep -q "$p" <<<"$recommends" || fail "$p (the entries' terminal and font) not recommended"
done

# lintian: no error and no warning (information and pedantic tags pass).
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }
echo "ok: $(basename "$deb") ($version), lintian: $(grep -c '^[EW]:' "$work/lintian.log" || true) errors and warnings"
