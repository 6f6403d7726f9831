#!/usr/bin/env bash
# Contact sheets for checking cut labels by eye, each picture with its frame number.
#
#   bench/shots/contact_sheet.sh VIDEO OUT.png FRAME...
#       one row per frame asked for: the three frames before it, the frame itself (framed in
#       red) and three after
#   bench/shots/contact_sheet.sh --run VIDEO OUT.png FIRST COUNT [STEP [WIDTH [COLUMNS]]]
#       COUNT frames from FIRST, every STEP-th, in rows of COLUMNS (10) pictures WIDTH (160)
#       wide: a whole clip page by page, to find every shot change before looking closer
set -euo pipefail
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ "${1:-}" = --run ]; then
  video=$2 out=$3 first=$4 count=$5 step=${6:-1} width=${7:-160} columns=${8:-10}
  rows=$(((count + columns - 1) / columns))
  ffmpeg -v error -nostdin -y -i "$video" -an -vf \
    "drawtext=fontfile=$font:text='%{n}':fontsize=h/8:fontcolor=yellow:box=1:boxcolor=black@0.6:x=2:y=2,select='gte(n\\,$first)*lt(n\\,$((first + count * step)))*not(mod(n-$first\\,$step))',scale=$width:-2,tile=${columns}x$rows:padding=2:color=gray" \
    -frames:v 1 "$out"
  exit
fi
video=$1 out=$2
shift 2
select="" mark=""
for f in "$@"; do
  select+="${select:++}between(n\\,$((f - 3))\\,$((f + 3)))"
  mark+="${mark:++}eq(n\\,$f)"
done
ffmpeg -v error -nostdin -y -i "$video" -an -vf \
  "scale=200:-2,drawbox=c=red:t=4:enable='$mark',drawtext=fontfile=$font:text='%{n}':fontsize=18:fontcolor=yellow:box=1:boxcolor=black@0.6:x=4:y=4,select='$select',tile=7x$#" \
  -frames:v 1 "$out"
