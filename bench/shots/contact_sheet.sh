#!/usr/bin/env bash
# A contact sheet for checking cut labels by eye: one row per frame asked for, showing the
# three frames before it, the frame itself (framed in red) and three after, each with its
# frame number.
#
#   bench/shots/contact_sheet.sh VIDEO OUT.png FRAME...
set -euo pipefail
video=$1 out=$2
shift 2
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
select="" mark=""
for f in "$@"; do
  select+="${select:++}between(n\\,$((f - 3))\\,$((f + 3)))"
  mark+="${mark:++}eq(n\\,$f)"
done
ffmpeg -v error -nostdin -y -i "$video" -an -vf \
  "scale=200:-2,drawbox=c=red:t=4:enable='$mark',drawtext=fontfile=$font:text='%{n}':fontsize=18:fontcolor=yellow:box=1:boxcolor=black@0.6:x=4:y=4,select='$select',tile=7x$#" \
  -frames:v 1 "$out"
