#!/usr/bin/env bash
# Makes audio visualisers from the sound of two real clips (real_clips.sh must have unpacked them
# under ROOT): FFmpeg's waveform, spectrum, vector scope and constant-Q pictures, which change
# all over every frame, one after another with hard cuts between them. Each clip takes the half
# of the real clip its sound comes from. Clips already made are kept.
#
#   bench/shots/visualiser_clips.sh ROOT OUTDIR
set -euo pipefail
root=${1:?usage: visualiser_clips.sh ROOT OUTDIR}
out=${2:?usage: visualiser_clips.sh ROOT OUTDIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)  # the labels name their videos by absolute path
S=480x270 R=25 N=50
views=("showwaves=s=$S:mode=line:rate=$R" "showspectrum=s=$S:slide=scroll:color=intensity"
       "avectorscope=s=$S:rate=$R:zoom=1.5:draw=line" "showwaves=s=$S:mode=p2p:rate=$R:split_channels=1"
       "showcqt=s=$S:rate=$R" "showspectrum=s=$S:slide=replace:mode=separate")
make() {  # name, half, audio file, start second, seconds of sound to take the stretches from
  local name=$1 half=$2 audio=$3 from=$4 span=$5 graph="" inputs="" k=0 labels=()
  [ -f "$audio" ] || { echo "visualiser_clips: no $audio" >&2; return; }
  for v in "${views[@]}"; do
    graph+="[0:a]atrim=start=$(awk -v f="$from" -v k="$k" -v n="$N" -v r="$R" -v s="$span" 'BEGIN { print f + (k * n / r) % s }'),asetpts=PTS-STARTPTS,$v,"
    graph+="fps=$R,trim=end_frame=$N,setpts=PTS-STARTPTS,format=yuv420p,setsar=1[v$k];"
    inputs+="[v$k]"
    [ "$k" -gt 0 ] && labels+=("cut $((k * N))")
    k=$((k + 1))
  done
  {
    echo "# made by bench/shots/visualiser_clips.sh from the sound of $(basename "$audio"), ${from} s on"
    echo "video $out/$name.mp4"
    echo "set visualiser"
    echo "half $half"
    for l in "${labels[@]}"; do echo "$l"; done
  } > "$out/$name.txt"
  [ -f "$out/$name.mp4" ] && return
  echo "visualiser_clips: making $name" >&2
  ffmpeg -v error -nostdin -y -i "$audio" -filter_complex "${graph}${inputs}concat=n=$k:v=1:a=0[v]" -map "[v]" \
    -c:v libx264 -threads 4 -preset veryfast -crf 20 -g 50 -pix_fmt yuv420p "$out/tmp-$name.mp4"
  mv "$out/tmp-$name.mp4" "$out/$name.mp4"
}
make v01_boswars tuning "$root/usr/share/games/boswars/intro/boswars_intro.ogg" 0 6
make v02_freecol held-out "$root/usr/share/games/freecol/default/resources/video/freecol-opening.video.ogg" 20 40
