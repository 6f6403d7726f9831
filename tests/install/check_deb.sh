#!/usr/bin/env bash
# Checks the Debian package that `make deb` made: unpacked into a temporary root it holds what an
# installation holds, plus the Debian changelog, and passes the same checks; its Depends name
# the package of every library the programs and the module need; its changelog carries its
# version; and lintian reports no error and no warning but the ones listed below.
#   tests/install/check_deb.sh [DEB_BUILD_DIR]      default: build-deb
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cd "$source_dir"
build=$(cd "${1:-build-deb}" && pwd)
source "$source_dir/tests/install/installed_tree.sh"

# Not meant for Debian's archive, the package has no bug asking for it to close.
allowed_lintian_tags=(initial-upload-closes-no-bugs)

version=$(sed -n 's/^project(Kestrin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb_version=$version-1
deb=$build/kestrin_${deb_version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "check_deb: $deb is missing; make deb makes it" >&2; exit 1; }
window=$(sed -n 's/^KESTRIN_BUILD_WINDOW:[A-Z]*=//p' "$build/CMakeCache.txt")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
check_installed_tree "$scratch/root/usr" "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" "$window" "$scratch" \
    share/doc/kestrin/changelog.Debian.gz

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kestrin ] || fail "the package is called '$(field Package)'"
[ "$(field Version)" = "$deb_version" ] || fail "the package's version is '$(field Version)', not $deb_version"
[ "$(field Section)" = video ] || fail "the package's section is '$(field Section)', not video"
changelog_version=$(gzip -dc "$scratch/root/usr/share/doc/kestrin/changelog.Debian.gz" |
    dpkg-parsechangelog -l- --show-field Version)
[ "$changelog_version" = "$deb_version" ] || fail "the changelog's latest entry is $changelog_version, not $deb_version"

# The package that installed a file, under whichever name merged /usr gives the file.
owner_of() {
    local real candidate found
    real=$(realpath "$1")
    for candidate in "$1" "$real" "${real#/usr}"; do
        found=$(dpkg -S "$candidate" 2>/dev/null | awk -F': ' -v p="$candidate" '$2 == p {sub(/:.*/, "", $1); print $1}') || true
        if [ -n "$found" ]; then
            echo "$found"
            return
        fi
    done
}

# Every library an ELF file of the package needs comes from a package that Depends names.
depends=" $(field Depends | sed 's/([^)]*)//g; s/[,|]/ /g') "
while read -r elf; do
    for soname in $(readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        path=$(ldd "$elf" | awk -v s="$soname" '$1 == s && $2 == "=>" {print $3; exit}
                                                   index($1, "/" s) && $2 ~ /^\(/ {print $1; exit}')
        owner=
        [ -z "$path" ] || owner=$(owner_of "$path")
        if [ -z "$owner" ]; then
            fail "${elf#"$scratch/root"} needs $soname, which no installed package provides"
        elif [[ $depends != *" $owner "* ]]; then
            fail "${elf#"$scratch/root"} needs $soname from $owner, which Depends does not name"
        fi
    done
done < <(find "$scratch/root" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF"' _ {} \; -print)

# Every tag is shown; any error or warning not allowed above fails.
lintian --fail-on none --info --pedantic "$deb" >"$scratch/lintian.txt" 2>&1 ||
    fail "lintian could not check the package: $(cat "$scratch/lintian.txt")"
grep -v '^running with root privileges' "$scratch/lintian.txt" || true
while read -r level _ tag _; do
    case $level in E: | W:) ;; *) continue ;; esac
    [[ " ${allowed_lintian_tags[*]} " == *" $tag "* ]] || fail "lintian: $level $tag"
done <"$scratch/lintian.txt"

if [ $failures -gt 0 ]; then
    echo "check_deb: $failures failure(s)" >&2
    exit 1
fi
echo "check_deb: $(basename "$deb") holds $checked_files files, all checked; lintian as listed"
