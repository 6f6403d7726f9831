/*
 * Puts together the ffmpeg arguments for small generated videos and hands them, with a file name,
 * to fixtureVideo, which gives back the path. Most pictures are runs of flat colour or test
 * patterns with known frame counts, so the places of cuts and key frames follow from the numbers
 * written here. Remuxed, trimmed and re-edited videos first call the function that makes their
 * source, so a change to a source reaches them too. Two tables, each built on its first call and
 * then shared by reference, pair videos with the values that belong to them.
 */
#include "support/video_catalogue.h"

#include <algorithm>
#include <string>

#include "support/shell.h"

namespace kestrin::test::videos {

std::filesystem::path shots(const ShotVideo& v) {
    // ffmpeg applies options to the file named after them, so the inputs come first and the codec
    // and key frame options follow as output options. Parts are joined as plain text, and each
    // needs a space between it and the next.
    return fixtureVideo(v.file, shotsArgs(kThreeShots, "320x240", v.rate) + " " + v.codec + " " +
                                    keyFramesAtJoins(kThreeShots, 12));
}

std::filesystem::path beatShots() {
    return fixtureVideo("beat_shots25.mp4", shotsArgs(kBeatShots, "320x240", "25") +
                                                " -c:v libx264 -pix_fmt yuv420p " + keyFramesForcedAtJoins(kBeatShots));
}

// 0.2 s is 5 frames at 25 fps. A stream copy cannot begin between key frames, so the packets are
// kept from the key frame before that point and the MP4's edit list hides the frames ahead of it.
std::filesystem::path trimmedShots() {
    return fixtureVideo("shots25_trimmed.mp4", "-ss 0.2 -i " + shellQuote(shots(kShots25).string()) + " -c copy");
}

// The encoder is not asked for closed GOPs, so B-frames shown just before an I-frame may refer to
// the GOP before. The join at frame 110 lies between the regular key frames at 96 and 120, and so
// has to be forced.
std::filesystem::path openGopMpeg2() {
    const std::vector<Shot> shots = {{"red", 110}, {"0x2040c0", 90}};
    // At a scene threshold of 0 this encoder would make every P-frame of the grain an I-frame.
    return fixtureVideo("open_gop.mpg", shotsArgs(shots, "160x90", "25") +
                                            " -c:v mpeg2video -bf 2 -g 24 -sc_threshold 1000000000 -threads 1 " +
                                            keyFramesForcedAtJoins(shots));
}

namespace {

// One encoder thread: the pictures are tiny, and threads would cost more than they save.
std::string h264(int gop, const std::vector<Shot>& shots) {
    // The text starts with a space so that it can be appended straight to the input arguments;
    // mpegVideo does the same.
    return " -c:v libx264 -bf 2 -threads 1 -pix_fmt yuv420p " + keyFramesAtJoins(shots, gop);
}
// At a scene threshold of 0 these encoders would make every P-frame an I-frame.
std::string mpegVideo(const char* codec, int bFrames, int gop) {
    return std::string(" -c:v ") + codec + " -bf " + std::to_string(bFrames) + " -g " + std::to_string(gop) +
           " -sc_threshold 1000000000 -threads 1 " + keyFramesForcedAtJoins(kFourShots);
}
std::string four(const char* rate) { return shotsArgs(kFourShots, "160x90", rate); }
// `options` is appended as it stands, so it must be empty or start with a space.
std::string copyOf(const std::filesystem::path& source, const std::string& options) {
    return "-i " + shellQuote(source.string()) + " -c copy" + options;
}

std::filesystem::path four2997Mkv() { return fixtureVideo("four2997.mkv", four("30000/1001") + h264(25, kFourShots)); }
std::filesystem::path four25Mp4() { return fixtureVideo("four25.mp4", four("25") + h264(25, kFourShots)); }
std::filesystem::path driftMkv() {
    return fixtureVideo("drift2997.mkv", flatShotsArgs(kDriftShots, "32x18", "30000/1001") + " -preset ultrafast" +
                                             h264(300, kDriftShots));
}

std::filesystem::path four2997Mp4() { return fixtureVideo("four2997.mp4", four("30000/1001") + h264(25, kFourShots)); }
// Matroska times are whole milliseconds here, so at 29.97 the frames fall at 0, 33, 67 and 100 ms
// instead of 0, 33.37, 66.73 and 100.1. The copy carries these rounded times into the MP4, which
// is what sets it apart from four2997Mp4.
std::filesystem::path four2997Remuxed() { return fixtureVideo("four2997_remuxed.mp4", copyOf(four2997Mkv(), "")); }
// A 29.97 frame lasts 20.02 units of 1/600 s, which the file cannot hold: steps are 20 units, with
// one of 21 about every 50 frames.
std::filesystem::path four2997Mov600() {
    return fixtureVideo("four2997_600.mov", four("30000/1001") + h264(25, kFourShots) + " -video_track_timescale 600");
}
// A 23.976 frame lasts 25.025 units of 1/600 s, so about one step in 40 is 26 units and the rest
// are 25.
std::filesystem::path four23976Mov600() {
    return fixtureVideo("four23976_600.mov", four("24000/1001") + h264(25, kFourShots) + " -video_track_timescale 600");
}
std::filesystem::path four25Ts() { return fixtureVideo("four25.ts", four("25") + h264(25, kFourShots)); }
std::filesystem::path four2997M2ts() {
    // The M2TS mode puts a 4-byte header before each 188-byte transport packet, so packets are 192
    // bytes long.
    return fixtureVideo("four2997.m2ts", four("30000/1001") + h264(25, kFourShots) + " -f mpegts -mpegts_m2ts_mode 1");
}
std::filesystem::path four25Ps() {
    // The vob format is named because the .mpg ending alone would choose ffmpeg's MPEG-1 style
    // system stream.
    return fixtureVideo("four25_ps.mpg", four("25") + mpegVideo("mpeg2video", 2, 24) + " -f vob");
}
std::filesystem::path four25Mxf() { return fixtureVideo("four25.mxf", four("25") + mpegVideo("mpeg2video", 2, 24)); }
// No B-frames here: AVI stores no presentation times, so pictures that need reordering would have
// nothing to set their order.
std::filesystem::path four25Avi() { return fixtureVideo("four25.avi", four("25") + mpegVideo("mpeg4", 0, 25)); }
std::filesystem::path four2997Webm() {
    return fixtureVideo("four2997.webm", four("30000/1001") + " -c:v libvpx -deadline realtime -cpu-used 8 -b:v 300k"
                                                              " -threads 1 -g 25 " + keyFramesForcedAtJoins(kFourShots));
}
std::filesystem::path four23976ProRes() {
    return fixtureVideo("four23976_prores.mov", four("24000/1001") + " -c:v prores_ks -profile:v 0 -threads 1");
}
// The `-ss` must stand before the `-i` that copyOf begins with, to act on the input. Its 0.2 s are
// the 5 frames that this video's row in containerVideos counts as hidden, so the two must change
// together.
std::filesystem::path four25Trimmed() { return fixtureVideo("four25_trimmed.mp4", "-ss 0.2 " + copyOf(four25Mp4(), "")); }
std::filesystem::path four25OneKeyFrame() {
    // A GOP limit of 1000 is longer than the 200 frames, and a scene threshold of 0 stops x264
    // from adding key frames at cuts, so only frame 0 is one.
    return fixtureVideo("four25_one_key.ts",
                        four("25") + " -c:v libx264 -bf 2 -threads 1 -pix_fmt yuv420p -g 1000 -sc_threshold 0");
}
// The millisecond rounding of the MKV is carried over as in four2997Remuxed, but over ten minutes,
// where a rate worked out from a few rounded frame times would drift visibly from the true one.
std::filesystem::path driftRemuxed() { return fixtureVideo("drift2997_remuxed.mp4", copyOf(driftMkv(), "")); }
std::filesystem::path driftMov600() {
    return fixtureVideo("drift2997_600.mov", copyOf(driftMkv(), " -video_track_timescale 600"));
}

// Key frames every `gop` frames, the cadence starting again at every join, less `hidden` frames.
std::vector<std::int64_t> cadence(const std::vector<Shot>& shots, int gop, std::int64_t hidden = 0) {
    // With shots of 30 and 20 frames and a `gop` of 12 the keys are 0, 12, 24, 30 and 42. Hiding 5
    // frames drops the first and moves the others to 7, 19, 25 and 37. `gop` must be above zero,
    // or the inner loop never ends.
    std::vector<std::int64_t> keys;
    std::int64_t shotStart = 0;
    for (const Shot& shot : shots) {
        for (std::int64_t k = 0; k < shot.frames; k += gop) {
            if (shotStart + k >= hidden) keys.push_back(shotStart + k - hidden);
        }
        shotStart += shot.frames;
    }
    // The first shown frame is listed even when the key frame it is decoded from is hidden, so the
    // result starts with 0 and is not empty, whatever the shots.
    if (keys.empty() || keys.front() != 0) keys.insert(keys.begin(), 0);
    return keys;
}

std::vector<std::int64_t> everyFrame(std::int64_t frames) {
    std::vector<std::int64_t> keys;
    for (std::int64_t k = 0; k < frames; ++k) keys.push_back(k);
    return keys;
}

}  // namespace

const std::vector<ContainerVideo>& containerVideos() {
    // From here on this name hides the function `four` above; the rows take the shot list, not
    // ffmpeg arguments.
    const auto* four = &kFourShots;
    const auto* drift = &kDriftShots;
    const auto every25 = cadence(kFourShots, 25);
    // The rows name functions without calling them, so building the table encodes nothing. The
    // timecodes are the frame counts at the whole-number rate: 200 frames are 6*30+20, 8*25 or
    // 8*24+8, and the trimmed video's 195 are 7*25+20. Key frames follow the GOP each function
    // passes to its encoder, 24 for MPEG-2 and every frame for ProRes, so a change to a GOP or a
    // shot length has to be made here as well.
    static const std::vector<ContainerVideo> table = {
        {"MP4, time scale 30000", four2997Mp4, four, 0, 2, "00:00:06:20", every25, 130, 0},
        {"MKV remuxed to MP4", four2997Remuxed, four, 0, 2, "00:00:06:20", every25, 130, 0},
        {"MOV, time scale 600, 29.97", four2997Mov600, four, 0, 2, "00:00:06:20", every25, 130, 0},
        {"MOV, time scale 600, 23.976", four23976Mov600, four, 0, 5, "00:00:08:08", every25, 130, 0},
        {"MPEG-TS", four25Ts, four, 0, 3, "00:00:08:00", every25, 130, 0},
        {"M2TS", four2997M2ts, four, 0, 2, "00:00:06:20", every25, 130, 0},
        {"MPEG-PS", four25Ps, four, 0, 3, "00:00:08:00", cadence(kFourShots, 24), 130, 0},
        {"MXF", four25Mxf, four, 0, 3, "00:00:08:00", cadence(kFourShots, 24), 130, 0},
        {"AVI", four25Avi, four, 0, 3, "00:00:08:00", every25, 130, 0},
        {"WebM", four2997Webm, four, 0, 2, "00:00:06:20", every25, 130, 0},
        {"ProRes MOV", four23976ProRes, four, 0, 5, "00:00:08:08", everyFrame(200), 130, 0},
        {"MP4 trimmed by an edit list", four25Trimmed, four, 5, 3, "00:00:07:20", cadence(kFourShots, 25, 5), 130, 0},
        {"MPEG-TS with one key frame", four25OneKeyFrame, four, 0, 3, "00:00:08:00", {0}, 130, 0},
        {"ten minutes, MKV remuxed to MP4", driftRemuxed, drift, 0, 2, "00:09:42:08", cadence(kDriftShots, 300), 16900,
         400},
        {"ten minutes, MOV at time scale 600", driftMov600, drift, 0, 2, "00:09:42:08", cadence(kDriftShots, 300),
         16900, 400},
    };
    return table;
}

std::filesystem::path offRate(const OffRateVideo& v) {
    return fixtureVideo(v.file, shotsArgs(v.shots, "160x90", v.rate) + h264(12, v.shots));
}

// At 1000/83 fps a frame lasts exactly 83 ms.
std::filesystem::path shots12048() {
    return fixtureVideo("shots12048.mp4", shotsArgs(kShots12048, "160x90", "1000/83") + h264(12, kShots12048));
}

std::filesystem::path variableRateShots() {
    const std::vector<Shot> shots = {{"red", 30}, {"0x2040c0", 30}, {"0x30a040", 15}};
    const char* rates[] = {"30", "24", "15"};
    std::string graph;
    // Each stretch is cut to its frame count at its own rate and its times restarted from 0, so
    // that concat can lay them end to end. The graph below names three stretches, so `shots` and
    // `rates` must both keep three entries.
    for (std::size_t i = 0; i < shots.size(); ++i) {
        graph += "color=c=" + shots[i].colour + ":s=160x90:r=" + rates[i] + ",trim=end_frame=" +
                 std::to_string(shots[i].frames) + ",setpts=PTS-STARTPTS[s" + std::to_string(i) + "];";
    }
    // Times kept as they come, on a clock of 1/600 s that holds all three rates.
    graph += "[s0][s1][s2]concat=n=3:v=1:a=0,settb=1/600,noise=alls=12:allf=t[v]";
    // Frames last 20, 25 and 40 units of the 1/600 s clock, so the second stretch starts at unit
    // 600 and the third at 1350. Without passthrough ffmpeg could repeat or drop frames to even
    // out the rate.
    return fixtureVideo("vfr_30_24_15.mov", "-filter_complex \"" + graph + "\" -map \"[v]\" -fps_mode passthrough"
                                            " -enc_time_base 1/600 -video_track_timescale 600" + h264(12, shots));
}

std::filesystem::path intraShots() {
    return fixtureVideo("intra.mov", shotsArgs(kThreeShots, "160x120", "25") + " -c:v mjpeg");
}

std::filesystem::path phoneVfrShots() {
    // N*7 leaves the same remainder by 3 as N, so the expression delays frames by 0, 0.3 and 0.6
    // of a frame in turn: frames 0 to 3 are put at 0, 1.3, 2.6 and 3 thirtieths of a second. A
    // delay stays below one frame, so the order holds.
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
    // The grey levels are 96, 104, 122 and 160, so the joins at 12, 24 and 36 are steps of 8, 18
    // and 38.
    const std::vector<Shot> shots = {{"0x606060", 12}, {"0x686868", 12}, {"0x7a7a7a", 12}, {"0xa0a0a0", 12}};
    return fixtureVideo("grey_steps.mp4", shotsArgs(shots, "160x90", "25") + " -c:v libx264 -pix_fmt yuv420p " +
                                              keyFramesAtJoins(shots, 12));
}

std::filesystem::path twelveShots() {
    std::vector<Shot> shots;
    const char* colours[] = {"red", "0x2040c0", "0x30a040", "yellow", "0x602080", "white",
                             "0x103040", "orange", "0x80c0f0", "black", "0xc03060", "0x40f0a0"};
    // Shots of 8 frames put the cuts at 8, 16 and so on to 88, closer together than the GOP of 25.
    for (const char* c : colours) shots.push_back({c, 8});
    return fixtureVideo("twelve_shots25.mp4", shotsArgs(shots, "160x90", "25") + " -c:v libx264 -pix_fmt yuv420p " +
                                                  keyFramesAtJoins(shots, 25));
}

std::filesystem::path shotsWithSound() {
    std::vector<Shot> shots;
    for (const char* c : {"0xc02020", "0x2040c0", "0x30a040", "0xc0c040", "0x602080", "0xb0b0b0"}) shots.push_back({c, 16});
    // The level steps a little every frame, so that no frame's grid averages are its neighbour's.
    return fixtureVideo("shots_sound25.mov", "-f lavfi -i \"aevalsrc=0.5*sin(2*PI*(300+200*t)*t):s=48000:d=3.84\" " +
                                                 shotsArgs(shots, "160x90", "25", ",eq=eval=frame:brightness=0.012*mod(n\\,3)") +
                                                 " -map 0:a -c:v libx264 -pix_fmt yuv420p " +
                                                 keyFramesAtJoins(shots, 12) + " -c:a pcm_s16le");
}

std::filesystem::path greyFlash() {
    // The white frame is frame 20 alone, and the same grey returns at 21; the only lasting change
    // of picture is at 41.
    const std::vector<Shot> shots = {{"0x606060", 20}, {"white", 1}, {"0x606060", 20}, {"0x2040c0", 20}};
    return fixtureVideo("grey_flash25.mp4", shotsArgs(shots, "160x90", "25") + " -c:v libx264 -pix_fmt yuv420p " +
                                                keyFramesAtJoins(shots, 25));
}

std::filesystem::path dissolveThenCut() {
    // `source` must be a bare filter name, since its options are added here. The common size,
    // pixel format and time base are needed because xfade refuses inputs that differ in them.
    auto stretch = [](const std::string& source, int frames, const std::string& label) {
        return source + "=s=320x180:r=25,trim=end_frame=" + std::to_string(frames) +
               ",setpts=PTS-STARTPTS,format=yuv420p,settb=1/25" + label + ";";
    };
    // The dissolve starts at 1.4 s, frame 35, and lasts 15 frames, ending just as the first
    // stretch runs out at 50. The overlap leaves 85 frames, so the hard cut falls on frame 85 of
    // 115.
    return fixtureVideo("dissolve_then_cut.mp4",
                        "-filter_complex \"" + stretch("testsrc2", 50, "[a]") + stretch("mandelbrot", 50, "[b]") +
                            stretch("smptehdbars", 30, "[c]") +
                            "[a][b]xfade=transition=dissolve:duration=0.6:offset=1.4[ab];[ab][c]concat=n=2:v=1:a=0,"
                            "noise=alls=6:allf=t[v]\" -map \"[v]\" -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p");
}

std::filesystem::path shortInsert() {
    auto stretch = [](const std::string& source, int frames, const std::string& label) {
        return source + "=s=320x180:r=25,trim=end_frame=" + std::to_string(frames) +
               ",setpts=PTS-STARTPTS,format=yuv420p,settb=1/25" + label + ";";
    };
    // The insert fills frames 30 to 32, and frame 33 starts a third picture, not a return to the
    // first.
    return fixtureVideo("short_insert.mp4",
                        "-filter_complex \"" + stretch("testsrc2", 30, "[a]") + stretch("smptebars", 3, "[b]") +
                            stretch("mandelbrot", 30, "[c]") +
                            "[a][b][c]concat=n=3:v=1:a=0,noise=alls=6:allf=t[v]\" -map \"[v]\" -c:v libx264 -preset veryfast -crf 20 "
                            "-pix_fmt yuv420p");
}

std::filesystem::path dayLong(std::int64_t frames) {
    // Only three frames are encoded, on a clock of 1/30 s: the first two at 0 and 1, the last at 2
    // + (frames - 3), which is frames - 1. For 2592000, a day at 30 fps, that is 2591999. `frames`
    // must be at least 3, or the last time would not come after the second.
    return fixtureVideo("vfr_day" + std::to_string(frames) + ".mp4",
                        "-f lavfi -i color=c=red:s=32x32:r=30 -frames:v 3 -vf 'setpts=N+eq(N\\,2)*" +
                            std::to_string(frames - 3) +
                            "' -fps_mode passthrough -video_track_timescale 30 -time_base 1/30 -c:v libx264");
}

std::filesystem::path twoLevels() {
    // The halves are 10 frames each and differ only in blue, 0x80 against 0x94, a step of 20. FFV1
    // is lossless and gbrp keeps full RGB, so encoding does not blur that step.
    return fixtureVideo("levels.mkv", "-filter_complex \"color=c=0x808080:s=160x120:r=25:d=0.4[a];"
                                      "color=c=0x808094:s=160x120:r=25:d=0.4[b];[a][b]concat=n=2:v=1:a=0,"
                                      "format=rgb24[v]\" -map \"[v]\" -c:v ffv1 -pix_fmt gbrp");
}

std::filesystem::path tinyPicture(int size) {
    const std::string s = std::to_string(size);
    // 4:4:4 keeps odd sizes possible; with 4:2:0 x264 takes only even widths and heights.
    return fixtureVideo("tiny" + s + ".mp4", "-f lavfi -i testsrc2=size=" + s + "x" + s +
                                                 ":rate=25 -frames:v 20 -c:v libx264 -pix_fmt yuv444p");
}

std::filesystem::path singleFrame() {
    return fixtureVideo("single.mp4", "-f lavfi -i color=c=blue:s=64x64:r=25 -frames:v 1 -c:v libx264");
}

std::filesystem::path lastFrameCut() {
    // The second shot is a single frame, so the cut falls on frame 30, the last in the file.
    const std::vector<Shot> shots = {{"red", 30}, {"0x2040c0", 1}};
    return fixtureVideo("last_frame_cut.mp4", shotsArgs(shots, "160x90", "25") + " -c:v libx264 -bf 2 -pix_fmt yuv420p " +
                                                  keyFramesAtJoins(shots, 12));
}

std::filesystem::path grey251() {
    // One frame more than x264's default key frame interval of 250, so the last frame starts a
    // second GOP.
    return fixtureVideo("grey251_25.mp4",
                        "-f lavfi -i color=c=gray:s=64x64:r=25 -frames:v 251 -c:v libx264 -bf 0 -pix_fmt yuv420p");
}

std::filesystem::path atRate(const char* rate) {
    std::string file = std::string("rate") + rate + ".mp4";
    // A rate such as 30000/1001 would otherwise put a folder separator in the name; it becomes
    // rate30000_1001.mp4.
    std::replace(file.begin(), file.end(), '/', '_');
    return fixtureVideo(file, std::string("-f lavfi -i testsrc2=size=32x32:rate=") + rate + " -frames:v 12 -c:v libx264");
}

std::filesystem::path matrixCode119() {
    return fixtureVideo("matrix_code_119.mpg",
                        "-f lavfi -i color=c=red:s=32x32:r=25 -frames:v 3 -c:v mpeg2video -colorspace 119");
}

const std::vector<TimecodedVideo>& timecodedVideos() {
    const char* h264 = "-c:v libx264 -pix_fmt yuv420p";
    const char* mpeg2 = "-c:v mpeg2video";
    const FileTimecode nd{"09:59:58:12", false}, df{"01:01:00;02", true};
    // The last field repeats the label given in the option, or is nullopt where no valid label
    // exists. At 25 fps frames run from 0 to 24, so 25 is out of range; drop-frame skips ;00 and
    // ;01 in every minute not divisible by ten, so 01:01:00;02 is the first label of its minute
    // while 00:01:00;01 does not occur. The invalid labels are written as plain metadata, which
    // carries the text as it is.
    static const std::vector<TimecodedVideo> table = {
        {"MOV, 25 fps", "tc25.mov", "25", h264, "-timecode '09:59:58:12'", nd},
        {"MOV, 29.97 drop-frame", "tc2997df.mov", "30000/1001", h264, "-timecode '01:01:00;02'", df},
        {"MOV, 23.976", "tc23976.mov", "24000/1001", h264, "-timecode '00:59:59:23'", FileTimecode{"00:59:59:23", false}},
        {"MP4, 25 fps", "tc25.mp4", "25", h264, "-timecode '09:59:58:12'", nd},
        {"MP4, 29.97 drop-frame", "tc2997df.mp4", "30000/1001", h264, "-timecode '01:01:00;02'", df},
        {"MP4, 30 fps, the last frame of the day", "tc30.mp4", "30", h264, "-timecode '23:59:59:29'",
         FileTimecode{"23:59:59:29", false}},
        {"MXF, 25 fps", "tc25.mxf", "25", mpeg2, "-timecode '09:59:58:12'", nd},
        {"MXF, 29.97 drop-frame", "tc2997df.mxf", "30000/1001", mpeg2, "-timecode '01:01:00;02'", df},
        {"MKV, 25 fps", "tc25.mkv", "25", h264, "-timecode '09:59:58:12'", nd},
        {"MKV, 29.97 drop-frame", "tc2997df.mkv", "30000/1001", h264, "-timecode '01:01:00;02'", df},
        {"MPEG-TS, MPEG-2 GOP, 25 fps", "tc25.ts", "25", mpeg2, "-timecode '09:59:58:12'", nd},
        {"MPEG-TS, MPEG-2 GOP, 29.97 drop-frame", "tc2997df.ts", "30000/1001", mpeg2, "-timecode '01:01:00;02'", df},
        {"MPEG-PS, MPEG-2 GOP, 29.97 drop-frame", "tc2997df.mpg", "30000/1001", mpeg2, "-timecode '01:01:00;02'", df},
        {"MKV tagged past the day", "tc_hour24.mkv", "25", h264, "-metadata timecode='24:00:00:00'", std::nullopt},
        {"MKV tagged with a frame past the rate", "tc_frame25.mkv", "25", h264, "-metadata timecode='10:00:00:25'",
         std::nullopt},
        {"MKV tagged with a label drop-frame skips", "tc_skipped.mkv", "30000/1001", h264,
         "-metadata timecode='00:01:00;01'", std::nullopt},
        {"MKV tagged with drop-frame at 25 fps", "tc_df25.mkv", "25", h264, "-metadata timecode='10:00:00;00'",
         std::nullopt},
        {"MOV without a timecode", "tc_none.mov", "25", h264, "", std::nullopt},
    };
    return table;
}

std::filesystem::path timecoded(const TimecodedVideo& v) {
    return fixtureVideo(v.file, std::string("-f lavfi -i testsrc2=size=64x48:rate=") + v.rate + " -frames:v 5 " +
                                    v.codec + " " + v.option);
}

// Frame n is labelled 10:00:00:00 plus n at 25 fps, so frame 30 is 10:00:01:05.
std::filesystem::path timecodedShots() {
    return fixtureVideo("shots25_tc10.mov", shotsArgs(kThreeShots, "160x90", "25") + h264(12, kThreeShots) +
                                                " -timecode '10:00:00:00'");
}

// The shots total 265 frames, with joins at 40, 70, 105, 130, 160, 180, 210 and 240. conformOld
// and reEdit cut by these frame numbers, so a changed length moves every later shot under them.
// Quantiser 0 makes x264 lossless, so the videos made from this one start from exact pictures.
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
        // The first testsrc2 shot shows pattern frames 0 to 39 and the later one 100 to 129,
        // negated and mirrored, so the two do not match. Its own setpts restarts the times before
        // this common trim.
        graph += std::string(shots[i][0]) + ",trim=end_frame=" + shots[i][1] + ",setpts=PTS-STARTPTS,format=yuv420p,settb=1/25" +
                 label + ";";
        labels += label;
    }
    return fixtureVideo("conform_source.mp4", "-filter_complex \"" + graph + labels + "concat=n=" +
                                                  std::to_string(std::size(shots)) +
                                                  ":v=1:a=0[v]\" -map \"[v]\" -c:v libx264 -qp 0 -pix_fmt yuv420p");
}

std::filesystem::path conformOld() {
    // Frame 240 is the last join, so the old version holds all but the final 25-frame shot.
    return fixtureVideo("conform_old.mp4", "-i " + shellQuote(conformSource().string()) +
                                               " -vf trim=end_frame=240 -c:v libx264 -crf 20 -pix_fmt yuv420p");
}

std::filesystem::path reEdit(const ReEdit& edit) {
    const std::size_t n = edit.pieces.size();
    // A filter output can be used only once, so the source is split into one copy for each piece;
    // that lets pieces overlap, repeat or run out of order. There must be at least one piece.
    std::string graph = "[0:v]split=" + std::to_string(n);
    for (std::size_t i = 0; i < n; ++i) graph += "[i" + std::to_string(i) + "]";
    graph += ";";
    std::string labels;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        // The second number is not included: pieces {40, 70} and {0, 40} give 70 frames, with
        // source frame 40 at 0 and source frame 0 at 30. A piece reaching past the source's 265
        // frames comes out short.
        graph += "[i" + k + "]trim=start_frame=" + std::to_string(edit.pieces[i].first) +
                 ":end_frame=" + std::to_string(edit.pieces[i].second) + ",setpts=PTS-STARTPTS[p" + k + "];";
        labels += "[p" + k + "]";
    }
    return fixtureVideo(edit.file, "-i " + shellQuote(conformSource().string()) + " -filter_complex \"" + graph + labels +
                                       "concat=n=" + std::to_string(n) +
                                       ":v=1:a=0,scale=160:90[v]\" -map \"[v]\" -c:v libx264 -b:v 120k -pix_fmt yuv420p");
}

std::filesystem::path picture(const PictureEncoding& encoding) {
    // `args` follows the input and so acts as output options, leaving the 30 frames the same
    // whatever the encoder.
    return fixtureVideo(encoding.file, std::string("-f lavfi -i testsrc2=size=320x180:rate=25 -frames:v 30 ") + encoding.args);
}

std::filesystem::path stillPicture() {
    return fixtureVideo("still.png", "-f lavfi -i testsrc2=size=64x48 -frames:v 1");
}

std::filesystem::path tone() { return fixtureVideo("tone.m4a", "-f lavfi -i sine=duration=1 -c:a aac"); }

}  // namespace kestrin::test::videos
