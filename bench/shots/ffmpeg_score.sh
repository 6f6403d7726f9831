#!/usr/bin/env bash
# Scores FFmpeg's own scene-change filters against the labelled clips, as shot_score scores the
# detector: select's scene score above 0.3 (`select='gt(scene,0.3)'`) and scdet at threshold 10,
# each a marker on the frame it flags. Same rules: one frame of tolerance, each marker matches one
# cut, the first examined frame and `unsure` frames count neither way, only `frames FIRST END` are
# scored; markers inside `transition` ranges are counted apart. A clip whose file differs from its
# sha256 is skipped. Rows as shot_score's: each set, and each half beside it (the unseen half in
# its own row only).
#
#   bench/shots/ffmpeg_score.sh ROOT LABELS...
set -euo pipefail
root=${1:?usage: ffmpeg_score.sh ROOT LABELS...}
shift

# Per frame of the whole file, in decoding order: "N SCENE FLAGGED" (FLAGGED 1 where scdet found
# a change).
scores() {
  local video=$1
  paste -d' ' \
    <(ffmpeg -v error -nostdin -i "$video" -an -vf "select='gte(scene\,0)',metadata=print:file=-" -f null - 2>&1 |
      awk '/^frame:/ {if (n++) print s; s = 0} /lavfi.scene_score=/ {split($0, a, "="); s = a[2]} END {if (n) print s}') \
    <(ffmpeg -v error -nostdin -i "$video" -an -vf "scdet=threshold=10,metadata=print:file=-" -f null - 2>&1 |
      awk '/^frame:/ {if (n++) print f; f = 0} /lavfi.scd.time=/ {f = 1} END {if (n) print f}') |
    awk '{print NR - 1, $1, $2}'
}

for label in "$@"; do
  name=$(basename "$label" .txt)
  video=$(awk '$1 == "video" {print $2}' "$label")
  path=$video
  [ "${video#/}" != "$video" ] && path=$root$video
  if [ ! -f "$path" ]; then
    echo "$name skipped: not there"
    continue
  fi
  sum=$(awk '$1 == "sha256" {print $2}' "$label")
  if [ -n "$sum" ] && [ "$(sha256sum "$path" | cut -d' ' -f1)" != "$sum" ]; then
    echo "$name skipped: differs from the labelled file (sha256)"
    continue
  fi
  scores "$path" | awk -v name="$name" -v label="$label" '
    BEGIN {
      set = "generated"; first = 0; end = -1
      while ((getline line < label) > 0) {
        sub(/#.*/, "", line)
        n = split(line, w, " ")
        if (n == 0) continue
        if (w[1] == "set") set = w[2]
        else if (w[1] == "half") half = w[2]
        else if (w[1] == "frames") { first = w[2]; end = w[3] }
        else if (w[1] == "cut") for (i = 2; i <= n; ++i) cuts[++ncuts] = w[i] + 0
        else if (w[1] == "transition") { ta[++ntr] = w[2]; tb[ntr] = w[3] }
        else if (w[1] == "unsure") { ua[++nun] = w[2]; ub[nun] = w[3] }
      }
    }
    function unsure(f,   i) { for (i = 1; i <= nun; ++i) if (f >= ua[i] && f <= ub[i]) return 1; return 0 }
    function inside(f,   i) { for (i = 1; i <= ntr; ++i) if (f >= ta[i] && f <= tb[i]) return 1; return 0 }
    function abs(x) { return x < 0 ? -x : x }
    # The tally of one method: markers m[1..nm] against the cuts, as shot_score counts it.
    function tally(m, nm, out,   i, j, k, best, left, nl, tp, fn) {
      nl = 0
      for (i = 1; i <= nm; ++i) if (m[i] != first && !unsure(m[i])) left[++nl] = m[i]
      tp = fn = 0
      for (i = 1; i <= ncuts; ++i) {
        if (cuts[i] < first || (end >= 0 && cuts[i] >= end) || unsure(cuts[i])) continue
        best = 0
        for (j = 1; j <= nl; ++j)
          if (abs(left[j] - cuts[i]) <= 1 && (!best || abs(left[j] - cuts[i]) < abs(left[best] - cuts[i]))) best = j
        if (!best) { ++fn; continue }
        ++tp
        for (k = best; k < nl; ++k) left[k] = left[k + 1]
        --nl
      }
      out["tp"] = tp; out["fp"] = nl; out["fn"] = fn
      out["tr"] = 0
      for (i = 1; i <= nm; ++i) out["tr"] += inside(m[i])
    }
    {
      f = $1
      if (f < first || (end >= 0 && f >= end)) next
      ++frames
      if ($2 > 0.3) sel[++nsel] = f
      if ($3 == 1) scd[++nscd] = f
    }
    END {
      tally(sel, nsel, a); tally(scd, nscd, b)
      group = set (half == "" ? "" : "/" half)
      printf "clip %s %s %d %d %d %d %d %d %d %d %d %d\n", name, group, frames, ncuts, a["tp"], a["fp"], a["fn"], a["tr"], b["tp"], b["fp"], b["fn"], b["tr"]
    }'
done | awk '
  function f1(tp, fp, fn) { return tp + fp + fn ? 2 * tp / (2 * tp + fp + fn) : 1 }
  function p(tp, fp) { return tp + fp ? tp / (tp + fp) : 1 }
  function r(tp, fn) { return tp + fn ? tp / (tp + fn) : 1 }
  function add(g) { if (!(g in seen)) order[++ng] = g; seen[g] = 1
    for (i = 6; i <= 13; ++i) t[g, i] += $i }
  BEGIN {
    print "FFmpeg scene filters: select gt(scene,0.3) and scdet=10; TP FP FN F1, one frame of tolerance; in tr. = markers inside transitions."
    print ""
    printf "%-22s %-13s %6s %5s | %-24s %6s | %-24s %6s\n", "clip", "set", "frames", "cuts", "select>0.3  TP FP FN F1", "in tr.", "scdet=10  TP FP FN F1", "in tr."
  }
  $1 != "clip" { print; next }
  {
    printf "%-22s %-13s %6d %5d |          %3d %3d %3d  %.3f %6d |          %3d %3d %3d  %.3f %6d\n", $2, $3, $4, $5, $6, $7, $8, f1($6, $7, $8), $9, $10, $11, $12, f1($10, $11, $12), $13
    n = split($3, parts, "/")
    if (parts[2] != "unseen") add(parts[1])
    if (n > 1) add(parts[1] "/" parts[2])
  }
  END {
    print ""
    printf "%-16s | %-34s | %-34s\n", "set", "select>0.3  P      R      F1  in tr.", "scdet=10  P      R      F1  in tr."
    for (k = 1; k <= ng; ++k) {
      g = order[k]
      printf "%-16s |             %.3f  %.3f  %.3f %4d |           %.3f  %.3f  %.3f %4d\n", g,
        p(t[g, 6], t[g, 7]), r(t[g, 6], t[g, 8]), f1(t[g, 6], t[g, 7], t[g, 8]), t[g, 9],
        p(t[g, 10], t[g, 11]), r(t[g, 10], t[g, 12]), f1(t[g, 10], t[g, 11], t[g, 12]), t[g, 13]
    }
  }'
