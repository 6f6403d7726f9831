#!/usr/bin/env bash
# make bench, comparing versions: two ten-minute 1080p versions of one reel compared, against
# decoding both with ffmpeg alone; then the alignment of two 20-minute reels by itself, and the
# MIDI conform of a 10-minute cue after it.
#   bench/versions.sh BUILD
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${BENCH_RUNS:-5}
cli="$build/src/cli/kestrin-cli"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# shellcheck source=bench/videos.sh
source "$(dirname "$0")/videos.sh"

# The old version: moving patterns under grain, a new colour and brightness every 6 seconds.
make_video reel_v1.mp4 -f lavfi -i "testsrc2=size=1920x1080:rate=25" -t 600 \
  -vf "noise=alls=12:allf=t,hue=H='1.3*floor(t/6)':b='2*mod(floor(t/6),3)-2'" \
  -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p
# The new one: trimmed, shortened, a stretch moved, at a lower bitrate.
cut="[0:v]split=4[a][b][c][d];"
cut+="[a]trim=0:120,setpts=PTS-STARTPTS[p0];[b]trim=123.4:300,setpts=PTS-STARTPTS[p1];"
cut+="[c]trim=420:480,setpts=PTS-STARTPTS[p2];[d]trim=300:420,setpts=PTS-STARTPTS[p3];"
cut+="[p0][p1][p2][p3]concat=n=4:v=1:a=0[v]"
make_video reel_v2.mp4 -i "$videos/reel_v1.mp4" -filter_complex "$cut" -map "[v]" \
  -c:v libx264 -preset veryfast -b:v 4M -maxrate 4M -bufsize 8M -g 50 -pix_fmt yuv420p

"$build/bench/bench_runner" "$runs" "Comparing two ten-minute 1080p versions" --mark wall=1.10 \
  "ffmpeg decoding both" "ffmpeg -v error -threads 0 -i $videos/reel_v1.mp4 -threads 0 -i $videos/reel_v2.mp4 -map 0:v:0 -f null - -map 1:v:0 -f null -" \
  "kestrin-cli compare" "$cli compare $videos/reel_v1.mp4 $videos/reel_v2.mp4 --folder $out --name v\$\$"
echo
"$build/bench/align_cost" "$runs"
echo
"$build/bench/midi_conform_cost" "$runs"
