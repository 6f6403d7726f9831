#include "support/video_catalogue.h"

#include <algorithm>
#include <string>

#include "support/shell.h"

namespace kestrin::test::videos {

std::filesystem::path shots(const ShotVideo& v) {
    return fixtureVideo(v.file, shotsArgs(kThreeShots, "320x240", v.rate) + " " + v.codec + " " +
                                    keyFramesAtJoins(kThreeShots, 12));
}

std::filesystem::path intraShots() {
    return fixtureVideo("intra.mov", shotsArgs(kThreeShots, "160x120", "25") + " -c:v mjpeg");
}

std::filesystem::path phoneVfrShots() {
    return fixtureVideo("phone_vfr.mov", shotsArgs(kThreeShots, "320x240", "30", ",setpts='(N+0.3*mod(N*7,3))/30/TB'") +
                                             " -fps_mode vfr -video_track_timescale 600"
                                             " -c:v libx264 -pix_fmt yuv420p " +
                                             keyFramesAtJoins(kThreeShots, 12));
}

std::filesystem::path tinyShots() {
    const std::vector<Shot> shots = {{"red", 8}, {"0x2040c0", 6}, {"0x30a040", 6}};
    return fixtureVideo("tiny_shots.mp4", shotsArgs(shots, "64x48", "25") + " -c:v libx264 " + keyFramesAtJoins(shots, 4));
}

std::filesystem::path longShots() {
    const std::vector<Shot> shots = {{"red", 310}, {"0x2040c0", 190}, {"0x30a040", 300}};
    return fixtureVideo("long_shots25.mp4",
                        shotsArgs(shots, "640x360", "25") + " -c:v libx264 -preset ultrafast " + keyFramesAtJoins(shots, 25));
}

std::filesystem::path longPattern() {
    return fixtureVideo("long640.mp4",
                        "-f lavfi -i testsrc2=size=640x360:rate=25 -frames:v 3000 -c:v libx264 -preset ultrafast "
                        "-pix_fmt yuv420p");
}

std::filesystem::path greySteps() {
    const std::vector<Shot> shots = {{"0x606060", 12}, {"0x686868", 12}, {"0x7a7a7a", 12}, {"0xa0a0a0", 12}};
    return fixtureVideo("grey_steps.mp4", shotsArgs(shots, "160x90", "25") + " -c:v libx264 -pix_fmt yuv420p " +
                                              keyFramesAtJoins(shots, 12));
}

std::filesystem::path dissolveThenCut() {
    auto stretch = [](const std::string& source, int frames, const std::string& label) {
        return source + "=s=320x180:r=25,trim=end_frame=" + std::to_string(frames) +
               ",setpts=PTS-STARTPTS,format=yuv420p,settb=1/25" + label + ";";
    };
    return fixtureVideo("dissolve_then_cut.mp4",
                        "-filter_complex \"" + stretch("testsrc2", 50, "[a]") + stretch("mandelbrot", 50, "[b]") +
                            stretch("smptehdbars", 30, "[c]") +
                            "[a][b]xfade=transition=dissolve:duration=0.6:offset=1.4[ab];[ab][c]concat=n=2:v=1:a=0,"
                            "noise=alls=6:allf=t[v]\" -map \"[v]\" -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p");
}

std::filesystem::path dayLong(std::int64_t frames) {
    return fixtureVideo("day" + std::to_string(frames) + ".mp4",
                        "-f lavfi -i color=c=red:s=32x32:r=30 -frames:v 2 -vf setpts=N*" + std::to_string(frames) +
                            " -fps_mode passthrough -video_track_timescale 30 -time_base 1/30 -c:v libx264");
}

std::filesystem::path twoLevels() {
    return fixtureVideo("levels.mkv", "-filter_complex \"color=c=0x808080:s=160x120:r=25:d=0.4[a];"
                                      "color=c=0x808094:s=160x120:r=25:d=0.4[b];[a][b]concat=n=2:v=1:a=0,"
                                      "format=rgb24[v]\" -map \"[v]\" -c:v ffv1 -pix_fmt gbrp");
}

std::filesystem::path tinyPicture(int size) {
    const std::string s = std::to_string(size);
    return fixtureVideo("tiny" + s + ".mp4", "-f lavfi -i testsrc2=size=" + s + "x" + s +
                                                 ":rate=25 -frames:v 20 -c:v libx264 -pix_fmt yuv444p");
}

std::filesystem::path singleFrame() {
    return fixtureVideo("single.mp4", "-f lavfi -i color=c=blue:s=64x64:r=25 -frames:v 1 -c:v libx264");
}

std::filesystem::path grey251() {
    return fixtureVideo("grey251_25.mp4",
                        "-f lavfi -i color=c=gray:s=64x64:r=25 -frames:v 251 -c:v libx264 -bf 0 -pix_fmt yuv420p");
}

std::filesystem::path atRate(const char* rate) {
    std::string file = std::string("rate") + rate + ".mp4";
    std::replace(file.begin(), file.end(), '/', '_');
    return fixtureVideo(file, std::string("-f lavfi -i testsrc2=size=32x32:rate=") + rate + " -frames:v 12 -c:v libx264");
}

std::filesystem::path matrixCode119() {
    return fixtureVideo("matrix_code_119.mpg",
                        "-f lavfi -i color=c=red:s=32x32:r=25 -frames:v 3 -c:v mpeg2video -colorspace 119");
}

std::filesystem::path conformSource() {
    // Every shot moves on every frame, so that neighbouring frames differ after re-encoding; the
    // gradients are given their colours, which would be random otherwise.
    const char* shots[][2] = {
        {"testsrc2=s=320x180:r=25", "40"},
        {"mandelbrot=s=320x180:r=25:end_pts=40:end_scale=0.01", "30"},
        {"gradients=s=320x180:r=25:speed=0.08:seed=7:c0=0x1f4c99:c1=0xe0c040", "35"},
        {"smptebars=s=320x180:r=25,scroll=h=0.01", "25"},
        {"colorspectrum=s=320x180:r=25,scroll=h=0.013", "30"},
        {"rgbtestsrc=s=320x180:r=25,scroll=v=0.02", "20"},
        {"testsrc2=s=320x180:r=25,trim=start_frame=100,setpts=PTS-STARTPTS,negate,hflip", "30"},
        {"gradients=s=320x180:r=25:speed=0.2:seed=11:type=radial:c0=0x802020:c1=0x20c0a0", "30"},
        {"smptehdbars=s=320x180:r=25,scroll=v=0.015", "25"},
    };
    std::string graph, labels;
    for (std::size_t i = 0; i < std::size(shots); ++i) {
        const std::string label = "[s" + std::to_string(i) + "]";
        graph += std::string(shots[i][0]) + ",trim=end_frame=" + shots[i][1] + ",setpts=PTS-STARTPTS,format=yuv420p,settb=1/25" +
                 label + ";";
        labels += label;
    }
    return fixtureVideo("conform_source.mp4", "-filter_complex \"" + graph + labels + "concat=n=" +
                                                  std::to_string(std::size(shots)) +
                                                  ":v=1:a=0[v]\" -map \"[v]\" -c:v libx264 -qp 0 -pix_fmt yuv420p");
}

std::filesystem::path conformOld() {
    return fixtureVideo("conform_old.mp4", "-i " + shellQuote(conformSource().string()) +
                                               " -vf trim=end_frame=240 -c:v libx264 -crf 20 -pix_fmt yuv420p");
}

std::filesystem::path reEdit(const ReEdit& edit) {
    const std::size_t n = edit.pieces.size();
    std::string graph = "[0:v]split=" + std::to_string(n);
    for (std::size_t i = 0; i < n; ++i) graph += "[i" + std::to_string(i) + "]";
    graph += ";";
    std::string labels;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        graph += "[i" + k + "]trim=start_frame=" + std::to_string(edit.pieces[i].first) +
                 ":end_frame=" + std::to_string(edit.pieces[i].second) + ",setpts=PTS-STARTPTS[p" + k + "];";
        labels += "[p" + k + "]";
    }
    return fixtureVideo(edit.file, "-i " + shellQuote(conformSource().string()) + " -filter_complex \"" + graph + labels +
                                       "concat=n=" + std::to_string(n) +
                                       ":v=1:a=0,scale=160:90[v]\" -map \"[v]\" -c:v libx264 -b:v 120k -pix_fmt yuv420p");
}

std::filesystem::path picture(const PictureEncoding& encoding) {
    return fixtureVideo(encoding.file, std::string("-f lavfi -i testsrc2=size=320x180:rate=25 -frames:v 30 ") + encoding.args);
}

std::filesystem::path stillPicture() {
    return fixtureVideo("still.png", "-f lavfi -i testsrc2=size=64x48 -frames:v 1");
}

std::filesystem::path tone() { return fixtureVideo("tone.m4a", "-f lavfi -i sine=duration=1 -c:a aac"); }

}  // namespace kestrin::test::videos
