#include "support/sync_videos.h"

#include <string>

#include "support/video_fixtures.h"

namespace kestrin::test::videos {
const std::vector<PictureVideo>& pictureVideos() {
    auto fifth = [](std::int64_t from, int frames) {
        std::vector<std::int64_t> out;
        for (std::int64_t f = from; f < frames; f += 5) out.push_back(f);
        return out;
    };
    static const std::vector<PictureVideo> videos = {
        {"clean", "picture_clean.mp4", "testsrc2=s=320x180:r=25", "", 100, 3, {}},
        // The fps filter shows the source frame whose time is nearest: frames 2, 7, 12, ... again.
        {"every 5th repeated", "picture_fifth.mp4", "testsrc2=s=320x180:r=20", "fps=25", 100, 3, fifth(2, 100)},
        // The loop filter started on frame 37 shows the frame before it again as frame 37.
        {"one repeated", "picture_one_repeat.mp4", "testsrc2=s=320x180:r=25", "loop=loop=1:size=1:start=37,setpts=N/25/TB",
         100, 3, {37}},
        {"one dropped", "picture_one_drop.mp4", "testsrc2=s=320x180:r=25", "select='not(eq(n\\,37))',setpts=N/25/TB", 100,
         3, {}},
        {"still", "picture_still.mp4", "testsrc2=s=320x180:r=25",
         "trim=end_frame=1,loop=loop=99:size=1:start=0,setpts=N/25/TB", 100, 3, {}},
        {"23.976 on 29.97", "picture_pulldown.mp4", "testsrc2=s=320x180:r=24000/1001", "fps=30000/1001", 100, 1,
         fifth(2, 100)},
    };
    return videos;
}

std::filesystem::path picture(const PictureVideo& v) {
    std::string filters = v.filters;
    if (!filters.empty()) filters += ",";
    const std::string rate = v.row == 1 ? "30000/1001" : "25";
    filters += "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:timecode='01\\:00\\:00\\:00':rate=" +
               rate + ":fontsize=14:fontcolor=white:box=1:boxcolor=black:x=8:y=8";
    return fixtureVideo(v.file, std::string("-f lavfi -i ") + v.source + " -vf \"" + filters + "\" -frames:v " +
                                    std::to_string(v.frames) + " -c:v libx264 -pix_fmt yuv420p -threads 1");
}

std::filesystem::path pictureWithGap() {
    return fixtureVideo("picture_gap.mp4", "-f lavfi -i testsrc2=s=320x180:r=25 -vf \"select='not(eq(n\\,37))'\" "
                                           "-fps_mode passthrough -frames:v 99 -c:v libx264 -pix_fmt yuv420p -threads 1");
}

}  // namespace kestrin::test::videos
