#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands there: exactly the expected
# files, the desktop entry and metainfo through their validators, the manual pages through man's
# own warnings, the icon through a renderer, and the installed kestrin-cli doing a run with the
# module from that prefix.
#   tests/install/check_install.sh [BUILD_DIR] [--no-build]      default: build
# Without --no-build it configures BUILD_DIR if needed and builds it first.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=build
do_build=1
for arg in "$@"; do
    case $arg in
        --no-build) do_build=0 ;;
        *) build=$arg ;;
    esac
done
cd "$source_dir"

if [ $do_build = 1 ]; then
    [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja >/dev/null
    cmake --build "$build" -j "${JOBS:-$(nproc)}"
fi
build=$(cd "$build" && pwd)

source "$source_dir/tests/install/installed_tree.sh"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

libdir=$(cached CMAKE_INSTALL_LIBDIR)
window=$(cached KESTRIN_BUILD_WINDOW)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || {
    cat "$scratch/install.log" >&2
    exit 1
}

check_installed_tree "$prefix" "$libdir" "$window" "$scratch"

if [ $failures -gt 0 ]; then
    echo "check_install: $failures failure(s)" >&2
    exit 1
fi
echo "check_install: $checked_files installed files checked"
