#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the program, its desktop entry,
# icons and metainfo land in their standard places and pass the desktop validators.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

expect=(
    bin/orvanta
    share/applications/org.orvanta.Orvanta.desktop
    share/metainfo/org.orvanta.Orvanta.metainfo.xml
    share/icons/hicolor/16x16/apps/org.orvanta.Orvanta.png
    share/icons/hicolor/32x32/apps/org.orvanta.Orvanta.png
    share/icons/hicolor/256x256/apps/org.orvanta.Orvanta.png
    share/icons/hicolor/scalable/apps/org.orvanta.Orvanta.svg
)
for f in "${expect[@]}"; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f" >&2; exit 1; }
done
[ -x "$prefix/bin/orvanta" ] || { echo "bin/orvanta is not executable" >&2; exit 1; }

# The installed program finds its window module, through which the fonts of a sheet's
# @font-face rule are loaded: a missing font file is a finding.
sheet="$prefix/fonts.css"
printf '%s\n' '@font-face { font-family: Gone; src: url(gone.woff2); }' >"$sheet"
status=0
report=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$prefix" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/orvanta" --check "$sheet" 2>&1) || status=$?
if [ "$status" != 1 ] || ! grep -q '@font-face: src: ' <<<"$report"; then
    echo "the installed program does not load its window module (status $status): $report" >&2
    exit 1
fi

desktop-file-validate "$prefix/share/applications/org.orvanta.Orvanta.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.orvanta.Orvanta.metainfo.xml"

# The desktop entry starts the installed program on the file it is given, is offered for
# style sheets, and shows the installed icon.
grep -qx 'Exec=orvanta %f' "$prefix/share/applications/org.orvanta.Orvanta.desktop"
grep -qx 'MimeType=text/css;' "$prefix/share/applications/org.orvanta.Orvanta.desktop"
grep -qx 'Icon=org.orvanta.Orvanta' "$prefix/share/applications/org.orvanta.Orvanta.desktop"
echo "install layout and desktop files are valid"
