# Sourced by the bench scripts: where their videos live and how one is made, once.
# Needs $build set; sets $videos.
videos="$build/bench-videos"
mkdir -p "$videos"

make_video() {  # name, ffmpeg arguments...
  local name=$1; shift
  [ -f "$videos/$name" ] && return
  echo "bench: making $name" >&2
  ffmpeg -v error -nostdin -y "$@" "$videos/tmp-$name"
  mv "$videos/tmp-$name" "$videos/$name"
}
