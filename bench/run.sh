#!/usr/bin/env bash
# make bench: generates its videos once (kept in the build folder), then measures Kestrin
# against what a user would run instead, each pair alternating in the same run.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${BENCH_RUNS:-5}
cli="$build/src/cli/kestrin-cli"
runner="$build/bench/bench_runner"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# shellcheck source=bench/videos.sh
source "$(dirname "$0")/videos.sh"

repeat_video() {  # name, source, times: the source joined to itself without re-encoding
  local name=$1 source=$2 times=$3
  [ -f "$videos/$name" ] && return
  local list="$videos/list-$name.txt"
  : > "$list"
  for _ in $(seq "$times"); do echo "file '$videos/$source'" >> "$list"; done
  make_video "$name" -f concat -safe 0 -i "$list" -c copy
  rm -f "$list"
}

# Content that keeps an encoder busy: moving patterns under grain.
grain="noise=alls=16:allf=t"
make_video hd1080p25.mp4 -f lavfi -i "testsrc2=size=1920x1080:rate=25" -t 120 -vf "$grain" \
  -c:v libx264 -preset veryfast -bf 3 -g 50 -pix_fmt yuv420p
make_video uhd2160p25.mp4 -f lavfi -i "testsrc2=size=3840x2160:rate=25" -t 20 -vf "$grain" \
  -c:v libx264 -preset veryfast -bf 3 -g 50 -pix_fmt yuv420p
for rate in 5 50; do
  make_video "minute_${rate}M.mp4" -f lavfi -i "testsrc2=size=1920x1080:rate=25" -t 60 -vf "$grain" \
    -c:v libx264 -preset ultrafast -g 50 -b:v ${rate}M -minrate ${rate}M -maxrate ${rate}M -bufsize ${rate}M \
    -x264-params nal-hrd=cbr -pix_fmt yuv420p
  repeat_video "tenmin_${rate}M.mp4" "minute_${rate}M.mp4" 10
  make_video "tenmin_${rate}M.mkv" -i "$videos/tenmin_${rate}M.mp4" -c copy
done
make_video small_1min.mp4 -f lavfi -i "testsrc2=size=640x360:rate=25" -t 60 -vf "$grain" \
  -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p
repeat_video small_10min.mp4 small_1min.mp4 10
repeat_video small_60min.mp4 small_1min.mp4 60

compare() { echo "$cli $1 --folder $out --name c\$\$"; }
shotmode() { echo "$cli $1 --folder $out --name s\$\$ --mode shots"; }
keyframes() { echo "$cli $1 --folder $out --name k\$\$ --mode keyframes"; }
probe() { echo "$cli $1 --folder $out --name ''"; }
decode() { echo "ffmpeg -v error -threads 0 -i $1 -map 0:v:0 -f null -"; }
scenes() { echo "ffmpeg -v error -threads 0 -i $1 -map 0:v:0 -vf \"select='gt(scene,0.3)'\" -f null -"; }
packets() { echo "ffprobe -v error -select_streams v:0 -show_entries packet=pts,flags -of csv $1"; }

status=0
measure() { "$runner" "$@" || status=1; }

echo "# Kestrin benchmarks"
echo
echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/Mem:/{print $2}') GB;" \
     "$(ffmpeg -version | head -1 | cut -d' ' -f1-3)"

for v in hd1080p25.mp4 uhd2160p25.mp4; do
  measure "$runs" "Compare mode, $v" --mark wall=1.05,cpu=1.10,rss=1.2 \
    "ffmpeg decoding alone" "$(decode "$videos/$v")" \
    "kestrin-cli compare" "$(compare "$videos/$v")" \
    "ffmpeg scene detection" "$(scenes "$videos/$v")"
done

measure "$runs" "Shot mode, hd1080p25.mp4" --mark wall=1.05,cpu=1.10,rss=1.2 \
  "ffmpeg decoding alone" "$(decode "$videos/hd1080p25.mp4")" \
  "kestrin-cli shots" "$(shotmode "$videos/hd1080p25.mp4")"

# Reading a burnt-in timecode window (50 frames decoded again and read once) on top of a shot scan.
make_video hd1080p25_burnt.mp4 -f lavfi -i "testsrc2=size=1920x1080:rate=25" -t 120 -vf "$grain,\
drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:timecode='01\\:00\\:00\\:00':rate=25:\
fontsize=56:fontcolor=white:box=1:boxcolor=black@0.7:boxborderw=8:x=(w-tw)/2:y=h-th-60" \
  -c:v libx264 -preset veryfast -bf 3 -g 50 -pix_fmt yuv420p
measure "$runs" "Burnt-in timecode read with a shot scan, hd1080p25_burnt.mp4" --mark wall=1.10,cpu=1.10,rss=1.2 \
  "kestrin-cli shots" "$(shotmode "$videos/hd1080p25_burnt.mp4")" \
  "kestrin-cli shots --video-start burnt-in" "$(shotmode "$videos/hd1080p25_burnt.mp4") --video-start burnt-in"

for c in mp4 mkv; do
  for rate in 5 50; do
    mark=""
    [ "$c" = mp4 ] && [ "$rate" = 50 ] && mark="--mark speedup=20"
    measure "$runs" "Key-frame mode, ten minutes of 1080p at $rate Mbit/s, ${c^^}" $mark \
      "ffprobe packet listing" "$(packets "$videos/tenmin_${rate}M.$c")" \
      "kestrin-cli keyframes" "$(keyframes "$videos/tenmin_${rate}M.$c")" \
      "kestrin-cli probe only@1" "$(probe "$videos/tenmin_${rate}M.$c")"
  done
done

# A run takes milliseconds, most of them process start-up, so one scheduling hiccup moves a median
# of five: take more.
measure $((runs > 21 ? runs : 21)) "Key-frame scan of MP4 does not depend on the bitrate (5 against 50 Mbit/s)" --mark near=0.2 \
  "keyframes, 5 Mbit/s" "$(keyframes "$videos/tenmin_5M.mp4")" \
  "keyframes, 50 Mbit/s" "$(keyframes "$videos/tenmin_50M.mp4")"

for m in 1 10 60; do
  measure 3 "Growth: $m minute(s) of 640x360" \
    "ffmpeg decoding alone" "$(decode "$videos/small_${m}min.mp4")" \
    "kestrin-cli compare" "$(compare "$videos/small_${m}min.mp4")" \
    "kestrin-cli keyframes" "$(keyframes "$videos/small_${m}min.mp4")"
done

size_mb=$(stat -c %s "$videos/small_60min.mp4" | awk '{printf "%d", $1/1e6}')
measure "$runs" "Key-frame scan of a one-hour MP4 ($size_mb MB): memory and bytes read" --mark peakmb=100,readmb=$((size_mb / 100)) \
  "ffprobe packet listing" "$(packets "$videos/small_60min.mp4")" \
  "kestrin-cli keyframes" "$(keyframes "$videos/small_60min.mp4")"

# Files of a few kilobytes on disk whose boxes claim tables of a day at far more than 120 fps, or
# a moov of a gigabyte: refusing them, or reading the little they hold, must cost little memory.
sparse="$videos/sparse"
"$build/bench/sparse_claims" "$sparse"
for claim in "claims_2pow25_samples|2^25 samples of one byte claimed by a 4 KB file|peakmb=64" \
             "claims_2pow25_sizes|a table of 2^25 sample sizes claimed by an 8 KB file|peakmb=64" \
             "moov_of_1gib|a moov of 1 GiB, three samples and a hole, in an 8 KB file|peakmb=64" \
             "claims_11m_beyond_the_file|11,000,000 samples claimed by a 4 KB file that holds none, demuxed|peakmb=64" \
             "claims_a_day_at_120fps|a day at 120 fps, the most accepted, claimed by a 4 KB file|peakmb=700"; do
  IFS='|' read -r file what mark <<<"$claim"
  measure 3 "Memory: $what" --mark "$mark" \
    "probe of a one-minute MP4@1" "$(probe "$videos/small_1min.mp4")" \
    "probe of $file.mp4@1" "$(probe "$sparse/$file.mp4")"
done

echo
"$build/bench/progress_cost"
"$build/bench/tempo_cost" || status=1
"$build/bench/session_cost" "$out" || status=1
# The window's resident memory over many review jobs with every export.
make_video review_clip.mp4 -filter_complex "testsrc2=s=640x360:r=25,trim=end_frame=50,setpts=PTS-STARTPTS[a];\
mandelbrot=s=640x360:r=25,trim=end_frame=60,setpts=PTS-STARTPTS[b];smptehdbars=s=640x360:r=25,trim=end_frame=40,setpts=PTS-STARTPTS[c];\
testsrc2=s=640x360:r=25,hue=h=120,trim=end_frame=50,setpts=PTS-STARTPTS[d];[a][b][c][d]concat=n=4:v=1:a=0,format=yuv420p,noise=alls=8:allf=t[v]" \
  -map "[v]" -c:v libx264 -preset veryfast
if [ -x "$build/bench/review_memory" ]; then
  echo
  echo "## The window's memory over ${BENCH_REVIEW_JOBS:-200} review jobs with exports"
  echo
  "$build/bench/review_memory" "$videos/review_clip.mp4" "${BENCH_REVIEW_JOBS:-200}" 2>/dev/null || status=1
fi

if [ -x "$build/bench/review_cost" ]; then
  "$build/bench/review_cost" 2>/dev/null || status=1
fi
echo

# Comparing versions: both decoded and aligned against decoding both, and the alignment alone.
echo "## Comparing versions"
echo
"$(cd "$(dirname "$0")" && pwd)/versions.sh" "$build" || status=1
echo

# Shot detection: what the scorer costs per 1080p frame, and the score table over the
# development set (generated clips, and real clips from Debian packages unless BENCH_REAL=0).
echo "## Shot detection"
echo
"$build/bench/shot_cost" "$videos/hd1080p25.mp4" 500 || status=1
echo
shots="$build/bench-shots"
here=$(cd "$(dirname "$0")" && pwd)
"$here/shots/make_clips.sh" "$shots/generated"
# BENCH_REAL_ROOT names a folder where real_clips.sh has already unpacked the clips; it is only read.
real_root=${BENCH_REAL_ROOT:-$shots/real}
[ "${BENCH_REAL:-1}" = 0 ] || [ -n "${BENCH_REAL_ROOT:-}" ] || "$here/shots/real_clips.sh" "$real_root" || true
[ "${BENCH_REAL:-1}" = 0 ] || "$here/shots/visualiser_clips.sh" "$real_root" "$shots/visual" || true
[ "${BENCH_REAL:-1}" = 0 ] || "$here/shots/jump_clips.sh" "$real_root" "$shots/jumps" || true
[ "${BENCH_REAL:-1}" = 0 ] || "$here/shots/transition_clips.sh" "$real_root" "$shots/transitions" || true
# Real footage that decodes fast (480x352 H.264, 5,402 frames): there the scorer, not the
# decoder, would set the pace.
real=$real_root/usr/share/openboard/library/videos/wannaworktogether.mp4
if [ -f "$real" ]; then
  "$build/bench/shot_cost" "$real" 2000 || status=1
  echo
  # What the 2-pop's listening adds to a scan of it: the sound's decoding and the search.
  "$build/bench/sound_cost" "$real" || status=1
  echo
  # It has sound: the file is read once, the 2-pop's sound heard on the picture's reading.
  real_read=$(stat -c %s "$real" | awk '{printf "%.1f", $1 * 1.05 / 1e6}')
  measure "$runs" "Shot mode, real footage that decodes fast ($(basename "$real"))" \
    --mark wall=1.05,cpu=1.10,rss=1.2,readmb=$real_read \
    "ffmpeg decoding alone" "$(decode "$real")" \
    "kestrin-cli compare" "$(compare "$real")" \
    "kestrin-cli shots" "$(shotmode "$real")"
fi
"$build/bench/shot_score" --videos "$shots/generated" --root "$real_root" --targets 0.95 0.90 \
  "$shots"/generated/*.txt "$here"/shots/labels/*.txt \
  $(ls "$shots"/visual/*.txt "$shots"/jumps/*.txt "$shots"/transitions/t*.txt 2>/dev/null) 2>/dev/null || status=1
echo
[ "$status" -eq 0 ] && echo "All marks met." || echo "Some marks were MISSED."
exit "$status"
