#!/usr/bin/env bash
# Takes docs/screenshot.png, the real window under Xvfb after a finished run on a video made here,
# and docs/review.png and docs/review-1080.png, the review of a shot detection's cuts on a
# livelier clip (cuts, a dissolve, a flash, moving pictures) filling a 1366 x 768 and a
# 1920 x 1080 screen, and docs/tempo.png, the review of a cue's cuts with Find tempo pressed.
# The window does the job through its
# own controls (see src/window/screenshot_run.h).
# Usage: scripts/screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ "${1:-}" = "--under-xvfb" ]; then
    # Second half, inside the virtual display: start the window, wait for the finished run,
    # grab the screen and crop it to the window.
    "$KESTRIN_APP" &
    app=$!
    for _ in $(seq 1 600); do
        [ -s "$KESTRIN_SCREENSHOT_READY" ] && break
        if ! kill -0 "$app" 2>/dev/null; then
            echo "screenshot: the window ended before its run did" >&2
            exit 1
        fi
        sleep 0.1
    done
    if [ ! -s "$KESTRIN_SCREENSHOT_READY" ]; then
        echo "screenshot: no finished run after a minute" >&2
        kill "$app"
        exit 1
    fi
    geometry=$(cat "$KESTRIN_SCREENSHOT_READY")
    xwd -root -silent | convert xwd:- -crop "$geometry" +repage "png:$KESTRIN_SCREENSHOT_OUT"
    kill "$app"
    wait "$app" || true
    exit 0
fi

build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
app="$build/src/window/kestrin"
[ -x "$app" ] || { echo "screenshot: $app is missing; run make build first" >&2; exit 1; }

work=$(mktemp -d -t kestrin-screenshot.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/Picture" "$work/Markers" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

# Six flat-coloured shots with a little moving grain, 25 fps: five cuts for the scan to find. The
# file carries its own start timecode, as reference picture does.
colours=(0x1e3348 0x6b4a2e 0x2f5d50 0x8a8f96 0x402a4f 0x1f4f78)
lengths=(46 38 61 29 54 47)
graph="" labels=""
for i in "${!colours[@]}"; do
    graph+="color=c=${colours[$i]}:s=640x360:r=25,trim=end_frame=${lengths[$i]},setpts=PTS-STARTPTS[s$i];"
    labels+="[s$i]"
done
graph+="${labels}concat=n=${#colours[@]}:v=1:a=0,noise=alls=10:allf=t[v]"
ffmpeg -v error -nostdin -y -filter_complex "$graph" -map "[v]" -c:v libx264 -pix_fmt yuv420p \
    -timecode 01:00:00:00 "$work/Picture/reel1_picture.mp4"

# Moving pictures for the review: shots of test patterns, a fractal zoom and a game of life, a
# dissolve between two of them and a one-frame flash, under grain, 25 fps.
s="s=640x360:r=25"
ffmpeg -v error -nostdin -y -filter_complex "\
testsrc2=$s,trim=end_frame=70,setpts=PTS-STARTPTS[a];\
mandelbrot=$s,trim=end_frame=90,setpts=PTS-STARTPTS[b];\
life=$s:mold=10:ratio=0.1:death_color=#203040:life_color=#c0a060,scale=640:360,trim=end_frame=80,setpts=PTS-STARTPTS[c];\
smptehdbars=$s,trim=end_frame=60,setpts=PTS-STARTPTS[d];\
testsrc2=$s,hue=h=120,rotate=a=t/3,trim=start_frame=200:end_frame=300,setpts=PTS-STARTPTS[e];\
cellauto=$s:rule=110,scale=640:360,trim=end_frame=70,setpts=PTS-STARTPTS[f];\
gradients=$s:speed=0.05,trim=end_frame=55,setpts=PTS-STARTPTS[g];\
mandelbrot=$s:start_scale=0.3:end_scale=0.01,hue=h=200,trim=end_frame=65,setpts=PTS-STARTPTS[h];\
rgbtestsrc=$s,rotate=a=t/2,trim=end_frame=45,setpts=PTS-STARTPTS[i];\
gradients=$s:c0=0x203060:c1=0xe0a040:speed=0.08,trim=end_frame=60,setpts=PTS-STARTPTS[j];\
testsrc2=$s,hue=s=0.3,trim=start_frame=400:end_frame=460,setpts=PTS-STARTPTS[k];\
[c][d]xfade=transition=dissolve:duration=1:offset=2.2[cd];\
[a][b][cd][e][f][g][h][i][j][k]concat=n=10:v=1:a=0,drawbox=c=white:t=fill:enable='eq(n,300)',format=yuv420p,noise=alls=8:allf=t[v]" \
    -map "[v]" -c:v libx264 -preset veryfast -crf 20 "$work/Picture/reel2_picture.mp4"

mkdir -p "$root/docs"
export KESTRIN_APP="$app"
export KESTRIN_SCREENSHOT_FOLDER="$work/Markers"
# Nothing from the desktop of whoever runs this: Qt's own settings and runtime files stay here.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb

KESTRIN_SCREENSHOT_VIDEO="$work/Picture/reel1_picture.mp4" KESTRIN_SCREENSHOT_READY="$work/ready" \
KESTRIN_SCREENSHOT_OUT="$root/docs/screenshot.png" \
    xvfb-run -a -s "-screen 0 1280x800x24" "$root/scripts/screenshot.sh" --under-xvfb
[ -s "$work/Markers/reel1_cuts.mid" ] || { echo "screenshot: the run wrote no marker file" >&2; exit 1; }
echo "screenshot: wrote docs/screenshot.png"

for shot in review:1366x768 review-1080:1920x1080; do
    name=${shot%%:*} screen=${shot#*:}
    rm -rf "$work/config" "$work/Review" && mkdir "$work/config" "$work/Review"
    KESTRIN_SCREENSHOT_VIDEO="$work/Picture/reel2_picture.mp4" KESTRIN_SCREENSHOT_READY="$work/ready-$name" \
    KESTRIN_SCREENSHOT_FOLDER="$work/Review" \
    KESTRIN_SCREENSHOT_OUT="$root/docs/$name.png" KESTRIN_SCREENSHOT_REVIEW=1 \
        xvfb-run -a -s "-screen 0 ${screen}x24" "$root/scripts/screenshot.sh" --under-xvfb
    echo "screenshot: wrote docs/$name.png"
done

# Shots of 2, 1, 3, 2, 4, 1, 2 and 3 beats at 100 BPM (15 frames a beat at 25 fps): the review
# with Find tempo pressed, the best tempo drawn on the strip.
graph="" labels=""
beats=(2 1 3 2 4 1 2 3 2 2)
for i in "${!beats[@]}"; do
    graph+="color=c=${colours[$((i % 6))]}:s=640x360:r=25,trim=end_frame=$((beats[$i] * 15)),setpts=PTS-STARTPTS[s$i];"
    labels+="[s$i]"
done
graph+="${labels}concat=n=${#beats[@]}:v=1:a=0,noise=alls=10:allf=t[v]"
ffmpeg -v error -nostdin -y -filter_complex "$graph" -map "[v]" -c:v libx264 -pix_fmt yuv420p \
    "$work/Picture/cue_picture.mp4"
rm -rf "$work/config" && mkdir "$work/config" "$work/Tempo"
KESTRIN_SCREENSHOT_VIDEO="$work/Picture/cue_picture.mp4" KESTRIN_SCREENSHOT_READY="$work/ready-tempo" \
KESTRIN_SCREENSHOT_FOLDER="$work/Tempo" \
KESTRIN_SCREENSHOT_OUT="$root/docs/tempo.png" KESTRIN_SCREENSHOT_REVIEW=1 KESTRIN_SCREENSHOT_TEMPO=1 \
    xvfb-run -a -s "-screen 0 1366x768x24" "$root/scripts/screenshot.sh" --under-xvfb
echo "screenshot: wrote docs/tempo.png"
