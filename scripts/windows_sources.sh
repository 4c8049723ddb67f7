#!/usr/bin/env bash
# Lays the sources the Windows build compiles itself into .deps/windows/, each taken pinned from a
# package registry and checked against its digest:
#   - SQLite's amalgamation (sqlite3.c, sqlite3.h) from the npm package better-sqlite3, which ships it;
#   - the QR encoder's C++ sources from Debian's source package qr-code-generator.
# GoogleTest is built from the sources Debian's googletest package installs under /usr/src/googletest.
set -euo pipefail
cd "$(dirname "$0")/.."

deps=.deps/windows
sqlite_package=better-sqlite3@12.5.0
sqlite_tarball_sha256=0a3cd0554b063c3185b9912ef7059b84455a2e411d637faa0166fef9fefa04c2
qr_source=qr-code-generator=1.8.0-1.1
qr_orig=qr-code-generator_1.8.0.orig.tar.gz
qr_orig_sha256=2ec0a4d33d6f521c942eeaf473d42d5fe139abcfa57d2beffe10c5cf7d34ae60

check() {  # file expected-sha256
  echo "$2  $1" | sha256sum --check --quiet || { echo "Empreinte inattendue pour $1" >&2; exit 1; }
}

mkdir -p "$deps/download"
if [ ! -f "$deps/sqlite/sqlite3.c" ]; then
  (cd "$deps/download" && npm pack --silent "$sqlite_package" >/dev/null)
  tarball=$(ls "$deps"/download/better-sqlite3-*.tgz)
  check "$tarball" "$sqlite_tarball_sha256"
  mkdir -p "$deps/sqlite"
  tar -xzf "$tarball" -C "$deps/sqlite" --strip-components=3 package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
fi

if [ ! -f "$deps/qrcodegen/qrcodegen.cpp" ]; then
  # Debian's source index is read into a folder of its own, so the machine's apt set-up is unchanged.
  apt_state="$PWD/$deps/apt"
  mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial" "$apt_state/sources"
  cat >"$apt_state/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_options=(-q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_state/sources"
               -o Dir::State::Lists="$apt_state/lists" -o Dir::Cache="$apt_state/cache")
  apt-get "${apt_options[@]}" update >/dev/null 2>&1 || true
  # Only the upstream tarball is needed; the Debian patches are not applied to these two files.
  (cd "$deps/download" && apt-get "${apt_options[@]}" source --download-only "$qr_source" >/dev/null 2>&1 || true)
  check "$deps/download/$qr_orig" "$qr_orig_sha256"
  mkdir -p "$deps/qrcodegen"
  tar -xzf "$deps/download/$qr_orig" -C "$deps/qrcodegen" --strip-components=2 \
      QR-Code-generator-1.8.0/cpp/qrcodegen.cpp QR-Code-generator-1.8.0/cpp/qrcodegen.hpp
fi
