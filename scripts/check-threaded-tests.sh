#!/usr/bin/env bash
# Fails when a pattern of the thread sanitizer's list finds no test in BUILD_DIR: a test renamed,
# or its program left out of the tier's build, would otherwise drop out of it without a word.
#   scripts/check-threaded-tests.sh BUILD_DIR 'PATTERN|PATTERN|...'
set -euo pipefail
build=$1
IFS='|' read -r -a patterns <<<"$2"
# ctest -N lists "  Test  #12: Name"; the patterns are matched against the names alone.
names=$(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
missing=0
for p in "${patterns[@]}"; do
    if ! grep -Eq -- "$p" <<<"$names"; then
        echo "check-threaded-tests: no test in $build matches '$p'" >&2
        missing=1
    fi
done
exit "$missing"
