#!/usr/bin/env bash
# Joins real shots into clips of transitions with known ranges: dissolves, fades through black and
# white, fades out to black and in from black, a fade out cut into the next shot, hard cuts, of 4
# to 48 frames at 24, 25 and 29.97 frames a second. The shots are stretches of the labelled real
# clips (real_clips.sh must have unpacked them under ROOT, which is only read) that hold no
# labelled cut, transition or unsure frame. Each half of the new clips is built only from the
# real clips of the same half, so a rule chosen on the tuning ones is measured on held-out ones
# whose footage it never saw; the unseen half is never used. Each clip gets its label file
# beside it; clips already made are kept.
#
#   bench/shots/transition_clips.sh ROOT OUTDIR
set -euo pipefail
root=${1:?usage: transition_clips.sh ROOT OUTDIR}
out=${2:?usage: transition_clips.sh ROOT OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)  # the labels name their videos by absolute path

# Every labelled real clip of a half that is there: its file and the frames free to take from.
frames_of() {
  ffprobe -v quiet -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1" | head -1 | tr -dc 0-9
}
pool() {  # half
  local label video path
  for label in "$here"/labels/*.txt; do
    grep -qx "half $1" "$label" || continue
    video=$(awk '$1 == "video" { print $2 }' "$label")
    path=$root$video
    [ -f "$path" ] || continue
    echo "clip $path $(frames_of "$path")"
    sed 's/#.*//' "$label" | awk '$1 == "frames" || $1 == "cut" || $1 == "transition" || $1 == "unsure"'
  done
}

# The plan: which stretches, joined how; written as the filter graph and the labels of each clip.
plan() {  # pool file, half, seed, clips
  python3 - "$@" <<'EOF'
import random, sys
half, seed, clips = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
rng = random.Random(seed)
# Stretches of at least this many frames, this far from any labelled cut, transition or unsure frame.
SHORTEST, MARGIN = 40, 3
sources = []
for line in open(sys.argv[1]):
    w = line.split()
    if not w: continue
    if w[0] == "clip":
        sources.append({"path": w[1], "frames": int(w[2]) if len(w) > 2 and w[2] else 0, "lo": 0, "hi": None, "bad": []})
        continue
    s, n = sources[-1], [int(x) for x in w[1:] if x.lstrip("-").isdigit()]
    if w[0] == "frames": s["lo"], s["hi"] = n[0], n[1]
    elif w[0] == "cut": s["bad"] += [(c, c) for c in n]
    else: s["bad"].append((n[0], n[1]))
stretches = []
for k, s in enumerate(sources):
    hi = min(s["hi"] if s["hi"] is not None else s["frames"], s["frames"])
    free = [True] * hi
    for a, b in s["bad"]:
        for f in range(max(0, a - MARGIN), min(hi, b + MARGIN + 1)): free[f] = False
    f = s["lo"] + MARGIN
    while f < hi - MARGIN:
        if not free[f]: f += 1; continue
        g = f
        while g < hi - MARGIN and free[g]: g += 1
        if g - f >= SHORTEST: stretches.append((k, f, g))
        f = g
if not stretches: sys.exit("transition_clips: no real shots of the %s half under ROOT" % half)
LENGTHS = [4, 6, 8, 12, 16, 24, 32, 48]
joins = [(kind, n) for n in LENGTHS for kind in ("dissolve", "fadeblack", "fadewhite", "outin")]
joins += [("dissolve", n) for n in (5, 10, 20, 40)] + [("outcut", n) for n in (6, 12, 24)] + [("cutin", n) for n in (8, 16)]
joins += [("cut", 0)] * 12
rng.shuffle(joins)
RATES = [("24", "1/24"), ("25", "1/25"), ("30000/1001", "1001/30000")]
per = -(-len(joins) // clips)
for c in range(clips):
    mine = joins[c * per:(c + 1) * per]
    rate, tb = RATES[c % len(RATES)]
    graph, labels, length, last = [], [], 0, -1
    fade_in_first = c % 2 == 0
    for i in range(len(mine) + 1):
        before = mine[i - 1] if i > 0 else None
        after = mine[i] if i < len(mine) else None
        overlap = lambda j: j[1] if j and j[0] in ("dissolve", "fadeblack", "fadewhite") else 0
        fade_in = before[1] if before and before[0] in ("outin", "cutin") else (12 if i == 0 and fade_in_first else 0)
        fade_out = after[1] if after and after[0] in ("outin", "outcut") else (16 if after is None and not fade_in_first else 0)
        hold = rng.choice([0, 2, 4, 6]) if after and after[0] in ("outin", "outcut") else 0
        if after and after[0] == "outcut": hold = max(hold, 2)
        need = overlap(before) + overlap(after) + fade_in + fade_out + rng.choice([12, 16, 24, 30])
        pick = [s for s in stretches if s[2] - s[1] >= need and s[0] != last]
        if not pick: sys.exit("transition_clips: no real shot of %d frames in the %s half" % (need, half))
        k, f, g = rng.choice(pick)
        start = rng.randrange(f, g - need + 1)
        last = k
        chain = "movie=%s,trim=start_frame=%d:end_frame=%d,setpts=PTS-STARTPTS," % (sources[k]["path"], start, start + need)
        chain += "scale=320:180:force_original_aspect_ratio=increase,crop=320:180,setsar=1,format=yuv420p,"
        chain += "settb=%s,setpts=N,fps=%s" % (tb, rate)
        frames = need + hold
        if hold: chain += ",tpad=stop=%d:stop_mode=clone" % hold
        if fade_in: chain += ",fade=t=in:s=0:n=%d" % fade_in
        if fade_out: chain += ",fade=t=out:s=%d:n=%d" % (need - fade_out, fade_out)
        graph.append(chain + "[s%d]" % i)
        if i == 0:
            graph.append("[s0]null[j0]")
            shot_start = 0
            length = frames
        elif before[0] in ("dissolve", "fadeblack", "fadewhite"):
            kind = "fade" if before[0] == "dissolve" else before[0]
            graph.append("[j%d][s%d]xfade=transition=%s:duration=%.6f:offset=%.6f,settb=%s,setpts=N[j%d]" %
                         (i - 1, i, kind, before[1] * eval(tb), (length - before[1]) * eval(tb), tb, i))
            # Through black or white in four frames is two frames each way: a two-frame fade,
            # which the real labels call unsure.
            word = "unsure" if before[0] != "dissolve" and before[1] <= 4 else "transition"
            labels.append("%s %d %d  # %s %d" % (word, length - before[1], length, before[0], before[1]))
            shot_start = length - before[1]
            length += frames - before[1]
        else:
            graph.append("[j%d][s%d]concat=n=2:v=1:a=0,settb=%s,setpts=N[j%d]" % (i - 1, i, tb, i))
            shot_start = length
            if before[0] == "outin": labels.append("transition %d %d  # black between the fades" % (length - 1, length))
            else: labels.append("cut %d" % length)
            length += frames
        cut_here = 1 if i > 0 and before[0] == "cutin" else 0
        if fade_in: labels.append("transition %d %d  # fade in %d" % (shot_start + cut_here, shot_start + fade_in, fade_in))
        if fade_out: labels.append("transition %d %d  # fade out %d" % (length - hold - fade_out, length - 1, fade_out))
    print("clip t%02d_%s %s %d %s" % (c + 1, half.replace("-", ""), half, length, rate))
    for l in labels: print("label " + l)
    print("graph " + ";".join(graph) + ";[j%d]null[v]" % len(mine))
EOF
}

make() {  # half, seed, clips
  local plan_file=$out/.plan-$1 name= half= graph=
  pool "$1" > "$out/.pool-$1"
  plan "$out/.pool-$1" "$@" > "$plan_file"
  while read -r key rest; do
    case $key in
      clip)
        read -r name half length rate <<<"$rest"
        {
          echo "# made by bench/shots/transition_clips.sh from real shots of the $half half: $length frames at $rate"
          echo "video $out/$name.mp4"
          echo "set transitions"
          echo "half $half"
        } > "$out/$name.txt.tmp" ;;
      label) echo "$rest" >> "$out/$name.txt.tmp" ;;
      graph)
        mv "$out/$name.txt.tmp" "$out/$name.txt"
        [ -f "$out/$name.mp4" ] && continue
        echo "transition_clips: making $name" >&2
        ffmpeg -v error -nostdin -y -filter_complex "$rest" -map "[v]" \
          -fps_mode passthrough -c:v libx264 -threads 4 -preset veryfast -crf 18 -g 50 -pix_fmt yuv420p "$out/tmp-$name.mp4"
        mv "$out/tmp-$name.mp4" "$out/$name.mp4" ;;
    esac
  done < "$plan_file"
}
make tuning 23 8
make held-out 32 8
