#!/usr/bin/env bash
# Installs the build in BUILD_DIR into a temporary prefix, as `cmake --install`
# and the Debian package do, and checks what a desktop reads from it: every
# file in its place, the desktop entry and the AppStream metainfo passing the
# standard validators, the file types known by the shared MIME database (a
# document by its first bytes, a UVL file by its name), and manual pages that
# render without warnings.
set -euo pipefail

build=${1:?usage: check-install.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.tesselmdi.TesselMDI
share=$prefix/share
for file in bin/tessel bin/tessel-cli \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/16x16/apps/$id.png \
    share/icons/hicolor/256x256/apps/$id.png share/man/man1/tessel.1 share/man/man1/tessel-cli.1; do
    [[ -s $prefix/$file ]] || fail "$file was not installed"
done
"$prefix/bin/tessel" --version | grep -q '^tessel (TesselMDI) ' || fail "the installed tessel does not answer --version"

desktop-file-validate "$share/applications/$id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml" || fail "the metainfo is not valid"

XDG_DATA_DIRS=$share update-mime-database "$share/mime" || fail "the MIME entry is not valid"
type_of() { XDG_DATA_DIRS=$share gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
samples=$(mktemp -d)
trap 'rm -rf "$prefix" "$samples"' EXIT
"$build/src/cli/cli_test_document" "$samples/cars" >/dev/null
[[ $(type_of "$samples/cars") == application/x-tesselmdi ]] || fail "a document is not known by its first bytes"
printf 'features\n    Car\n' >"$samples/car.uvl"
[[ $(type_of "$samples/car.uvl") == text/x-uvl ]] || fail "a UVL file is not known by its name"
printf 'features, not a document\n' >"$samples/notes"
[[ $(type_of "$samples/notes") != application/x-tesselmdi ]] || fail "a text file is taken for a document"

for page in tessel tessel-cli; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "the manual page $page.1 has warnings: $warnings"
done
echo "check-install: everything in place and valid"
