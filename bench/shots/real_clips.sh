#!/usr/bin/env bash
# Unpacks the Debian packages that hold the real clips of the shot-detection development set
# into a folder of the build, without installing them (most pull in large dependencies, and
# together they come to about 1.3 GB): `apt-get download`, then `dpkg -x`, keeping only the
# clips the labels name. Packages already unpacked are kept, unless a label names a file of
# theirs that is not there yet. The labels in bench/shots/labels/ name each file and its sha256.
#
#   bench/shots/real_clips.sh ROOT
set -euo pipefail
root=${1:?usage: real_clips.sh ROOT}
mkdir -p "$root/debs"
labels=$(dirname "$0")/labels
packages=$(grep -h '^package ' "$labels"/*.txt | awk '{print $2 "=" $3}' | sort -u)
updated=0
for p in $packages; do
  name=${p%%=*}
  if [ -f "$root/debs/$name.unpacked" ]; then
    missing=0
    for label in $(grep -l "^package $name " "$labels"/*.txt); do
      [ -f "$root$(awk '$1 == "video" {print $2}' "$label")" ] || missing=1
    done
    [ "$missing" -eq 0 ] && continue
  fi
  echo "real_clips: fetching $p" >&2
  if ! (cd "$root/debs" && apt-get download "$p" >/dev/null 2>&1); then
    if [ "$updated" -eq 0 ] && [ "$(id -u)" -eq 0 ]; then
      apt-get update >/dev/null 2>&1 || true
      updated=1
    fi
    (cd "$root/debs" && apt-get download "$p" >/dev/null 2>&1) || { echo "real_clips: cannot download $p" >&2; continue; }
  fi
  deb=$(ls "$root/debs/${name}_"*.deb | head -1)
  rm -rf "$root/debs/unpacked"
  dpkg -x "$deb" "$root/debs/unpacked"
  for label in $(grep -l "^package $name " "$labels"/*.txt); do
    video=$(awk '$1 == "video" {print $2}' "$label")
    mkdir -p "$root$(dirname "$video")"
    cp "$root/debs/unpacked$video" "$root$video"
  done
  rm -rf "$root/debs/unpacked" "$deb"
  touch "$root/debs/$name.unpacked"
done
