#!/usr/bin/env bash
# Makes jump cuts, rapid montages and flashes of light out of the real clips that real_clips.sh
# unpacked under ROOT (only read): stretches taken out of long continuous shots (fixed cameras,
# hand-held, under water, game cameras), so that the shot jumps forward in time within one
# set-up; real shots of 2 to 6 frames cut between others; and frames of those shots made white,
# black, over- or under-exposed for 1 to 3 frames, returning to the shot, which must give no
# marker. Every clip is 320x180 at 25 frames a second, one source frame to a frame, so the cuts
# are known exactly from the splice. A clip takes its sources from one half of the real set
# only, and is in that half. Clips already made are kept.
#
#   bench/shots/jump_clips.sh ROOT OUTDIR
set -euo pipefail
root=${1:?usage: jump_clips.sh ROOT OUTDIR}
out=${2:?usage: jump_clips.sh ROOT OUTDIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)  # the labels name their videos by absolute path
R=25

# The real clips' files (as their labels name them).
declare -A file=(
  [vtest]=/usr/share/doc/opencv-doc/examples/data/vtest.avi
  [pen]=/usr/share/doc/node-opencv/examples/files/motion.mov
  [cockatoo]=/usr/lib/python3/dist-packages/imageio/resources/images/cockatoo.mp4
  [balle]=/usr/share/pymecavideo/data/video/balle-jbart.mp4
  [calais]=/usr/share/doc/python-nbsphinx/html/www/wikimediacommons/Shepard_Calais_1906_FrenchGP.ogv
  [launch]=/usr/share/games/renpy/demo/game/oa4_launch.webm
  [play105]=/usr/share/planetblupi/movie/play105.mkv
  [dog]=/usr/share/forensics-samples/original-files/movie1/VID_20191220_170832.mp4
  [butterfly]=/usr/share/tupi/data/help/examples/example.avi
  [teapot]=/usr/share/gem/examples/data/anim-1.mov
  [diver]=/usr/share/doc/pd-extendedview/media/diver.mov
  [city]=/usr/share/kivy-examples/widgets/cityCC0.mpg
  [freecol]=/usr/share/games/freecol/default/resources/video/freecol-opening.video.ogg
  [tour]=/usr/share/pampi/presentations/data/pampi-help/tour.mp4
  [win129]=/usr/share/planetblupi/movie/win129.mkv
  [play107]=/usr/share/planetblupi/movie/play107.mkv
  [megamind]=/usr/share/doc/opencv-doc/examples/data/Megamind.avi
  [credits]=/usr/share/openboard/library/videos/wannaworktogether.mp4
)

# make NAME HALF WHAT PIECE... [-- FLASH...]
# A piece is KIND:CLIP:FIRST:END, source frames FIRST to END - 1; KIND says what its first frame
# is: "start" for the first piece, "jump" for the same set-up later, "cut" for another shot.
# A flash is KIND:AT:FRAMES (white, black, over, under), at frames of the made clip.
make() {
  local name=$1 half=$2 what=$3
  shift 3
  local pieces=() at=0 labels=() looks="" kind clip first end
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    IFS=: read -r kind clip first end <<< "$1"
    shift
    local path=$root${file[$clip]}
    [ -f "$path" ] || { echo "jump_clips: no $path, $name skipped" >&2; return; }
    pieces+=("$path:$first:$end")
    case $kind in
      jump) labels+=("jump $at                 # $clip $first, after $end_before: the same set-up later") ;;
      cut) labels+=("cut $at                  # to $clip $first") ;;
    esac
    local end_before=$end
    at=$((at + end - first))
  done
  [ "${1:-}" = -- ] && shift
  for flash in "$@"; do
    local look f n
    IFS=: read -r look f n <<< "$flash"
    local when="enable='between(n,$f,$((f + n - 1)))'"
    case $look in
      white) looks+=",drawbox=c=white:t=fill:$when" ;;
      black) looks+=",drawbox=c=black:t=fill:$when" ;;
      over) looks+=",lutyuv=y='min(255\\,val*1.8+30)':$when" ;;
      under) looks+=",lutyuv=y='val*0.4':$when" ;;
    esac
    labels+=("transition $f $((f + n))   # $look for $n, then the shot again")
  done
  {
    echo "# made by bench/shots/jump_clips.sh: $what"
    echo "video $out/$name.mp4"
    echo "set jumps"
    echo "half $half"
    for l in "${labels[@]}"; do echo "$l"; done
  } > "$out/$name.txt"
  [ -f "$out/$name.mp4" ] && return
  echo "jump_clips: making $name" >&2
  # The pieces' frames one after another as raw pictures, so that no time stamp of a source can
  # add or drop one; one decoding thread, since FFmpeg's Theora decoder gives other pictures on several.
  for piece in "${pieces[@]}"; do
    IFS=: read -r path first end <<< "$piece"
    ffmpeg -v error -nostdin -threads 1 -i "$path" -vf "trim=start_frame=$first:end_frame=$end,scale=320:180,format=yuv420p" \
      -fps_mode passthrough -f rawvideo -
  done | ffmpeg -v error -nostdin -y -f rawvideo -pix_fmt yuv420p -s 320x180 -r $R -i - -vf "setsar=1${looks}" \
    -c:v libx264 -threads 4 -preset veryfast -crf 18 -g 250 -pix_fmt yuv420p -frames:v "$at" "$out/tmp-$name.mp4"
  mv "$out/tmp-$name.mp4" "$out/$name.mp4"
}

# Tuning half: sources from the real tuning half only.
make j01_vtest tuning "fixed camera over a square, people walking; 2 to 3 s taken out three times" \
  start:vtest:0:60 jump:vtest:80:140 jump:vtest:165:225 jump:vtest:245:300 -- white:30:1 over:100:2
make j02_pen tuning "fixed camera over a table, a pen pushing a coin; 0.7 to 1 s taken out" \
  start:pen:0:50 jump:pen:80:130 jump:pen:150:200 jump:pen:225:242 -- black:25:1 under:110:3
make j03_cockatoo tuning "hand-held phone camera, a cockatoo walking; 1.25 to 1.5 s taken out" \
  start:cockatoo:0:60 jump:cockatoo:90:150 jump:cockatoo:175:235 -- white:40:2
make j04_balle tuning "fixed camera, a ball thrown across a wall; 1.2 to 1.6 s taken out" \
  start:balle:0:60 jump:balle:90:150 jump:balle:190:250 -- over:100:1
make j05_calais tuning "old film of a motor race, one shot with flicker; 1.7 s taken out" \
  start:calais:50:110 jump:calais:135:195 jump:calais:220:288 -- black:30:2
# The launch's first shot hardly moves (a jump of 15 frames in it changes 0.3 levels): only its
# second shot has a stretch taken out.
make j06_launch tuning "rendered launch, two shots, the second with a stretch taken out" \
  start:launch:0:45 cut:launch:80:130 jump:launch:150:194 -- under:15:1
make j07_play105 tuning "game camera craning over a scene; 1.7 s taken out" \
  start:play105:0:40 jump:play105:60:108
make j08_dog tuning "hand-held 1080p phone camera, a dog on a floor; 0.4 s taken out" \
  start:dog:0:15 jump:dog:28:41
make m01_montage tuning "a rapid montage: shots of 2 to 6 frames between longer ones, and two frames of another shot inside one" \
  start:balle:0:20 cut:pen:60:64 cut:vtest:300:303 cut:cockatoo:100:106 cut:calais:120:122 cut:balle:100:105 \
  cut:play105:50:53 cut:butterfly:0:25 cut:launch:100:102 cut:teapot:10:14 cut:vtest:400:420 cut:pen:150:152 \
  cut:vtest:422:445 cut:cockatoo:200:203 cut:dog:20:26 cut:balle:150:180 -- white:50:2 under:140:1

# Held-out half: sources from the real held-out half only.
make j11_diver held-out "under water, hand-held, a diver among bubbles; 1.2 s taken out three times" \
  start:diver:0:70 jump:diver:100:170 jump:diver:200:270 jump:diver:300:351 -- white:40:1 over:150:2
make j12_city held-out "time-lapse of towers at night, two shots, each with a stretch taken out" \
  start:city:0:40 jump:city:65:116 cut:city:116:150 jump:city:170:190 -- black:20:1
make j13_freecol held-out "old film, two long shots, each with a stretch taken out" \
  start:freecol:230:280 jump:freecol:300:336 cut:freecol:680:740 jump:freecol:770:826 -- under:90:2
make j14_tour held-out "rendered character animation, a continuous camera move; 1 to 1.25 s taken out" \
  start:tour:0:60 jump:tour:85:150 jump:tour:180:240 -- over:30:3
make j15_win129 held-out "game camera round a planet; 1.3 to 1.7 s taken out" \
  start:win129:0:50 jump:win129:70:120 jump:win129:135:156
make j16_megamind held-out "animated film, two shots, each with a stretch taken out" \
  start:megamind:1:40 jump:megamind:60:98 cut:megamind:100:125 jump:megamind:135:154 -- white:70:1
make j17_play107 held-out "game camera pushing in; 1.2 s taken out" \
  start:play107:0:35 jump:play107:50:86
make m11_montage held-out "a rapid montage: shots of 2 to 6 frames between longer ones, and two frames of another shot inside one" \
  start:diver:0:20 cut:city:10:14 cut:freecol:700:703 cut:tour:100:106 cut:win129:60:62 cut:diver:150:155 \
  cut:play107:40:43 cut:megamind:210:235 cut:credits:4910:4912 cut:city:130:134 cut:diver:250:270 cut:freecol:250:252 \
  cut:diver:272:295 cut:tour:200:203 cut:megamind:20:26 cut:win129:100:130 -- black:50:2 over:140:1
