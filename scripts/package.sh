#!/usr/bin/env bash
# Builds the two packages a shop installs, into dist/:
#   - kaldeo_<version>_amd64.deb, the Debian package (the program, its window module, a menu entry
#     and the icon);
#   - KALDEO-Librairie-Papeterie-<version>-Setup.exe, the Windows installer (NSIS).
# Works from a fresh clone: installs what is missing and builds both programs first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows
bash scripts/build.sh
bash scripts/build_windows.sh kaldeo

version=$(sed -n 's/^project(kaldeo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
icon=web/logos/icone-kaldeo.svg
rm -rf dist && mkdir -p dist

# The Debian package: the program and its module together in /usr/lib/kaldeo (the program loads
# the module from its own folder), started as /usr/bin/kaldeo. The tree is laid out as Debian's
# tools expect (debian/<package>), so that dpkg-shlibdeps names the libraries' packages.
work=build/paquet-debian
root=$work/debian/kaldeo
rm -rf "$work"
install -D -m 755 build/kaldeo "$root/usr/lib/kaldeo/kaldeo"
install -D -m 644 build/libkaldeo_window.so "$root/usr/lib/kaldeo/libkaldeo_window.so"
mkdir -p "$root/usr/bin" && ln -s ../lib/kaldeo/kaldeo "$root/usr/bin/kaldeo"
install -D -m 644 packaging/linux/kaldeo.desktop "$root/usr/share/applications/kaldeo.desktop"
install -D -m 644 "$icon" "$root/usr/share/icons/hicolor/scalable/apps/kaldeo.svg"
for size in 48 128 256; do
  mkdir -p "$root/usr/share/icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" -o "$root/usr/share/icons/hicolor/${size}x${size}/apps/kaldeo.png" "$icon"
done
strip --strip-unneeded "$root/usr/lib/kaldeo/kaldeo" "$root/usr/lib/kaldeo/libkaldeo_window.so"
mkdir -p "$root/DEBIAN"
printf 'Source: kaldeo\n\nPackage: kaldeo\nArchitecture: amd64\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O debian/kaldeo/usr/lib/kaldeo/kaldeo debian/kaldeo/usr/lib/kaldeo/libkaldeo_window.so \
          | sed -n 's/^shlibs:Depends=//p')
installed_kib=$(du -sk --apparent-size --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: kaldeo
Version: $version
Architecture: amd64
Maintainer: KALDEO <formation@kaldeo.example>
Installed-Size: $installed_kib
Depends: $depends
Section: misc
Priority: optional
Description: KALDEO Librairie Papeterie Pro, gestion hors ligne pour librairies-papeteries
 Catalogue, ventes comptoir et listes scolaires, stocks, achats éditeurs et caisse,
 sans connexion Internet ; partage avec les appareils de l'équipe sur le Wi-Fi de la boutique.
CONTROL
dpkg-deb --root-owner-group --build "$root" "dist/kaldeo_${version}_amd64.deb" >/dev/null

# The Windows installer.
x86_64-w64-mingw32-strip -o build-windows/kaldeo-installe.exe build-windows/kaldeo.exe
makensis -V2 -DVERSION="$version" -DPROGRAM="$PWD/build-windows/kaldeo-installe.exe" -DICON="$PWD/build-windows/generated/kaldeo.ico" \
         -DOUTFILE="$PWD/dist/KALDEO-Librairie-Papeterie-$version-Setup.exe" packaging/windows/installer.nsi

ls -l dist
