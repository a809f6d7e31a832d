#!/usr/bin/env bash
# Builds the Debian package into a temporary folder, checks its files and control fields
# with dpkg-deb, and runs lintian on it: an error fails, and so does a warning that is not
# in the list below, which the README names.
set -euo pipefail
build_dir=$1
version=$2
maintainer=$3

# Warnings that lintian may give and the README explains; none today.
allowed_warnings=()

fail() { echo "$*" >&2; exit 1; }

for tool in cpack dpkg-architecture dpkg-deb dpkg-shlibdeps lintian file help2man; do
    command -v "$tool" >/dev/null || fail "$tool is missing: ./dev test installs it"
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb="$out/orvanta_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$out")"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvanta ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = editors ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
# The names alone, one a line, without their versions.
depends_names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *(.*//')
# dpkg-shlibdeps's libraries, and the font the windows are drawn in.
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-dejavu-core; do
    grep -Fqx "$package" <<<"$depends_names" || fail "Depends lacks $package: $depends"
done

# The files: exactly these, all under /usr, all root's. The window module is private to
# the program, in a folder of its own under its architecture's libraries.
module=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/orvanta/orvanta-window.so
expected=$(sort <<LIST
./usr/bin/orvanta
./$module
./usr/share/applications/org.orvanta.Orvanta.desktop
./usr/share/doc/orvanta/changelog.gz
./usr/share/doc/orvanta/copyright
./usr/share/icons/hicolor/16x16/apps/org.orvanta.Orvanta.png
./usr/share/icons/hicolor/256x256/apps/org.orvanta.Orvanta.png
./usr/share/icons/hicolor/32x32/apps/org.orvanta.Orvanta.png
./usr/share/icons/hicolor/scalable/apps/org.orvanta.Orvanta.svg
./usr/share/man/man1/orvanta.1.gz
./usr/share/metainfo/org.orvanta.Orvanta.metainfo.xml
LIST
)
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sort)
[ "$files" = "$expected" ] || fail "the package's files differ:
$(diff <(echo "$expected") <(echo "$files") || true)"
owners=$(awk '{print $2}' <<<"$listing" | sort -u)
[ "$owners" = root/root ] || fail "owners other than root/root: $owners"

root="$out/root"
dpkg-deb -x "$deb" "$root"
[ -x "$root/usr/bin/orvanta" ] || fail "usr/bin/orvanta is not executable"
file -b "$root/usr/bin/orvanta" | grep -q ', stripped' || fail "the program is not stripped: $(file -b "$root/usr/bin/orvanta")"
file -b "$root/$module" | grep -q ', stripped' ||
    fail "the window module is not stripped: $(file -b "$root/$module")"
# The program in the package runs: it names its version without a display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/orvanta" --version)" = "orvanta $version" ] ||
    fail "orvanta --version does not say orvanta $version"

# It finds its window module where the package puts it: the fonts of a sheet's @font-face
# rule are loaded through the module, and a missing file is a finding.
printf '%s\n' '@font-face { font-family: Gone; src: url(gone.woff2); }' >"$out/fonts.css"
status=0
report=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$out" "$root/usr/bin/orvanta" --check "$out/fonts.css" 2>&1) ||
    status=$?
[ "$status" = 1 ] && grep -q '@font-face: src: ' <<<"$report" ||
    fail "the packaged program does not load its window module (status $status): $report"

# The manual page, made from --help: its title and every option.
manpage=$(zcat "$root/usr/share/man/man1/orvanta.1.gz")
grep -q '^\.TH ORVANTA "1"' <<<"$manpage" || fail "the manual page is not orvanta(1)"
for option in help version; do
    grep -q -- "\\\\-\\\\-$option" <<<"$manpage" || fail "the manual page lacks --$option"
done

# The copyright file in Debian's machine-readable form, and the changelog.
head -n1 "$root/usr/share/doc/orvanta/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
zcat "$root/usr/share/doc/orvanta/changelog.gz" | head -n1 | grep -q "^orvanta ($version) " ||
    fail "the changelog does not begin with version $version"
grep -qx 'Exec=orvanta %f' "$root/usr/share/applications/org.orvanta.Orvanta.desktop" ||
    fail "the desktop entry does not open files"

# lintian: no error, and no warning that is not explained.
report=$(lintian --fail-on none "$deb" 2>/dev/null)
echo "$report"
errors=$(grep '^E: ' <<<"$report" || true)
[ -z "$errors" ] || fail "lintian reports errors"
while read -r line; do
    [ -n "$line" ] || continue
    tag=$(awk '{print $3}' <<<"$line")
    known=no
    for allowed in "${allowed_warnings[@]}"; do
        [ "$tag" = "$allowed" ] && known=yes
    done
    [ "$known" = yes ] || fail "lintian warns of $tag, which the README does not name"
done < <(grep '^W: ' <<<"$report" || true)
echo "orvanta_${version}_${arch}.deb: contents, control fields and lintian are as they should be"
