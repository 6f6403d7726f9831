#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/frame_reader.h"
#include "scan/shot_detector.h"
#include "support/video_fixtures.h"

namespace kestrin {
namespace {

using namespace test;
using Cuts = std::vector<std::int64_t>;

const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kSize = "320x180";

std::vector<ShotSignal> signalOf(const std::filesystem::path& video, IgnoreRegion ignore = {}) {
    auto reader = FrameReader::open(video, MediaTime{0, 1});
    EXPECT_TRUE(reader) << video << ": " << (reader ? "" : reader.error().detail);
    std::vector<ShotSignal> signal;
    if (!reader) return signal;
    ShotScorer scorer(ignore);
    while (const VideoFrame* frame = (*reader)->next()) signal.push_back(scorer.add(*frame));
    return signal;
}

// A stretch of a lavfi source as one labelled input of a filter graph.
std::string stretch(const std::string& source, int from, int frames, const std::string& label) {
    const char* options = source.find('=') == std::string::npos ? "=" : ":";
    return source + options + "s=" + kSize + ":r=25,trim=start_frame=" + std::to_string(from) +
           ":end_frame=" + std::to_string(from + frames) + ",setpts=PTS-STARTPTS,format=yuv420p,settb=1/25" + label + ";";
}

std::string encode(const std::string& graph) {
    return "-filter_complex \"" + graph + "\" -map \"[v]\" -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p";
}

struct Clip {
    const char* file;
    std::string args;
    Cuts cuts;  // exactly these markers
    IgnoreRegion ignore = {};
    int threshold = ShotSettings{}.threshold;
};

const std::string kTimecodeStrip =
    "drawbox=x=0:y=ih*0.7:w=iw:h=ih*0.3:c=black:t=fill,"
    "drawtext=fontfile=" + kFont + ":timecode='10\\:00\\:00\\:00':rate=25:fontsize=18:fontcolor=white:x=8:y=h*0.72";

// Three small figures walking on a still set, seen from a fixed camera, from frame `from`.
std::string walkers(int from, int frames, const std::string& label) {
    std::string graph = "colorchart=r=25:preset=reference,format=rgb24,scale=" + kSize;
    for (const char* at : {"x='20+1.2*n':y=100", "x='170-0.8*n':y=90", "x='220+0.6*n':y=110"}) {
        graph += ",drawtext=fontfile=" + kFont + ":text='\xe2\x96\x88':fontsize=20:fontcolor=0x303030:" + at;
    }
    return graph + ",trim=start_frame=" + std::to_string(from) + ":end_frame=" + std::to_string(from + frames) +
           ",setpts=PTS-STARTPTS,format=yuv420p,settb=1/25" + label + ";";
}

// Six figures crossing a still set at their own paces, each swaying as it goes, from frame
// `from`: every frame moves some of them by more than the others, as people far off do.
std::string crowd(int from, int frames, const std::string& label) {
    std::string graph = "colorchart=r=25:preset=reference,format=rgb24,scale=" + kSize;
    for (const char* at : {"x='20+1.2*n+4*sin(n*1.3)':y=100", "x='170-0.8*n':y='90+3*sin(n*0.9)'", "x='220+0.6*n+3*sin(n*1.7)':y=110",
                           "x='60+0.9*n':y='130+3*sin(n*1.1)'", "x='290-1.1*n+4*sin(n*0.7)':y=60", "x='120+0.7*n':y='40+4*sin(n*1.9)'"}) {
        graph += ",drawtext=fontfile=" + kFont + ":text='\xe2\x96\x88':fontsize=22:fontcolor=0x303030:" + at;
    }
    return graph + ",trim=start_frame=" + std::to_string(from) + ":end_frame=" + std::to_string(from + frames) +
           ",setpts=PTS-STARTPTS,format=yuv420p,settb=1/25" + label + ";";
}

// A still picture with a small box of `colour` on it that stands elsewhere from frame 30 on, the
// whole softened a little as a lens does and grained.
std::string stillWithBox(const std::string& colour) {
    std::string graph = "testsrc2=s=" + kSize + ":r=25,trim=end_frame=1,loop=loop=-1:size=1,setpts=N/25/TB";
    for (const char* place : {"x=60:y=110:w=32:h=32:enable='lt(n,30)'", "x=150:y=110:w=32:h=32:enable='gte(n,30)'"}) {
        graph += ",drawbox=t=fill:c=" + colour + ":" + place;
    }
    return encode(graph + ",gblur=sigma=1.5,trim=end_frame=60,format=yuv420p,noise=alls=6:allf=t[v]");
}

// A steady picture under a running timecode and a large caption that changes once, at frame 30.
std::string captioned() {
    return encode("smptehdbars=s=" + kSize + ":r=25,format=yuv420p,noise=alls=6:allf=t," + kTimecodeStrip + "," +
                  "drawtext=fontfile=" + kFont + ":text='%{eif\\:if(lt(n,30),1111,8888)\\:d}':fontsize=30:fontcolor=white:x=w*0.45:y=h*0.8,"
                  "trim=end_frame=60[v]");
}

// Steady shots under a running timecode, cut at frames 25 and 50. The gradients get their
// colours, which would be drawn anew on every make.
std::string timecoded() {
    return encode(stretch("smptehdbars", 0, 25, "[a]") + stretch("gradients=c0=0x1f4c99:c1=0xe0c040", 0, 25, "[b]") +
                  stretch("color=c=0x406080", 0, 25, "[c]") + "[a][b][c]concat=n=3:v=1:a=0,noise=alls=6:allf=t," +
                  kTimecodeStrip + "[v]");
}

TEST(ShotDetector, MarksCutsAndNothingElseInGeneratedClips) {
    const std::vector<Clip> clips = {
        {"shot_dissolve.mp4",
         encode(stretch("testsrc2", 0, 50, "[a]") + stretch("mandelbrot", 0, 50, "[b]") +
                "[a][b]xfade=transition=dissolve:duration=0.6:offset=1.4,noise=alls=6:allf=t[v]"),
         {}},
        // Into white in two frames, out of it in ten.
        {"shot_fadewhite_fast.mp4",
         encode(stretch("mandelbrot", 0, 50, "[a]") + stretch("testsrc2", 0, 50, "[b]") +
                "[a][b]xfade=transition=fadewhite:duration=0.48:offset=1.2,noise=alls=6:allf=t[v]"),
         {}},
        {"shot_fadeblack.mp4",
         encode(stretch("testsrc2", 0, 50, "[a]") + stretch("smptehdbars", 0, 50, "[b]") +
                "[a][b]xfade=transition=fadeblack:duration=0.8:offset=1.2,noise=alls=6:allf=t[v]"),
         {}},
        // Through black in 12 and 8 frames: black within two or three, too soon for the cut rules.
        {"shot_fadeblack12.mp4",
         encode(stretch("testsrc2", 0, 50, "[a]") + stretch("mandelbrot", 0, 50, "[b]") +
                "[a][b]xfade=transition=fadeblack:duration=0.48:offset=1.2,noise=alls=6:allf=t[v]"),
         {}},
        {"shot_fadeblack8.mp4",
         encode(stretch("testsrc2", 0, 50, "[a]") + stretch("mandelbrot", 0, 50, "[b]") +
                "[a][b]xfade=transition=fadeblack:duration=0.32:offset=1.2,noise=alls=6:allf=t[v]"),
         {}},
        // A picture dimming slowly, then a cut to black: a cut, not the bottom of a fade.
        {"shot_dim_cut.mp4",
         encode(stretch("testsrc2", 0, 40, "[a]") + stretch("color=c=black", 0, 30, "[b]") +
                "[a]eq=contrast='1-0.005*n':eval=frame[a2];[a2][b]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {40}},
        {"shot_flash.mp4",
         encode(stretch("testsrc2", 0, 60, "[a]") + "[a]drawbox=c=white:t=fill:enable='eq(n,30)',noise=alls=6:allf=t[v]"), {}},
        {"shot_flash3.mp4",
         encode(stretch("testsrc2", 0, 60, "[a]") + "[a]drawbox=c=white:t=fill:enable='between(n,30,32)',noise=alls=6:allf=t[v]"), {}},
        // Two stretches of one source, and a picture followed by its mirror image: the compare
        // rule sees neither, the averages being alike.
        {"shot_jump.mp4",
         encode(stretch("testsrc2", 0, 40, "[a]") + stretch("testsrc2", 200, 40, "[b]") +
                "[a][b]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {40}},
        {"shot_mirror.mp4",
         encode(stretch("testsrc2", 0, 40, "[a]") + stretch("testsrc2", 40, 40, "[m]") +
                "[m]hflip[b];[a][b]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {40}},
        // The camera jolts: the whole picture moves by an eighth of its width at frame 30.
        {"shot_jolt.mp4",
         encode("testsrc2=s=400x180:r=25,format=yuv420p,crop=320:180:x='if(lt(n\\,30)\\,0\\,40)':y=0,trim=end_frame=60,"
                "noise=alls=6:allf=t[v]"),
         {}},
        // A tile dragged across a plain screen, a fifth of its width in one frame: nearly all the
        // content changes, but none of it is new. No cut at any threshold.
        {"shot_tile_drag.mp4",
         encode("color=c=0x506070:s=" + kSize + ":r=25[bg];testsrc2=s=80x80:r=25[t];"
                "[bg][t]overlay=x='if(lt(n\\,30)\\,30\\,90)':y=50:shortest=1,format=yuv420p,trim=end_frame=60,"
                "noise=alls=6:allf=t[v]"),
         {}, {}, 0},
        {"shot_under_timecode.mp4", timecoded(), {25, 50}},
        {"shot_under_timecode.mp4", timecoded(), {25, 50}, {0, 70, 100, 30}},
        // A cut between two pictures of little contrast, as in a dark scene: a few levels of change.
        {"shot_dark_cut.mp4",
         encode(stretch("testsrc2", 0, 30, "[a]") + stretch("mandelbrot", 0, 30, "[b]") +
                "[a][b]concat=n=2:v=1:a=0,lutyuv=y='16+val*0.05':u='128+(val-128)*0.08':v='128+(val-128)*0.08',"
                "noise=alls=2:allf=t[v]"),
         {30}},
        // A few small words on black, and back to black: a hundredth of the picture changes.
        {"shot_card_on_black.mp4",
         encode("color=c=black:s=" + kSize + ":r=25,format=yuv420p,drawtext=fontfile=" + kFont +
                ":text='a film by':fontsize=8:fontcolor=0xb0b0b0:x=(w-tw)/2:y=h/2:enable='between(n,25,49)',trim=end_frame=75,"
                "noise=alls=6:allf=t[v]"),
         {25, 50}},
        // Two dark scenes, the first moving: the cut moves the cells by a few levels, as much as
        // the camera does.
        {"shot_dark_moving.mp4",
         encode("mandelbrot=s=640x360:r=25,crop=320:180:'160+130*sin(n/6)':'90+80*cos(n/7)',trim=end_frame=30,setpts=PTS-STARTPTS,"
                "format=yuv420p,settb=1/25[a];" +
                stretch("life=seed=11:mold=10:ratio=0.4:life_color=#40d070:death_color=#501818:mold_color=#182850", 0, 30, "[b]") +
                "[a][b]concat=n=2:v=1:a=0,lutyuv=y='16+val*0.1':u='128+(val-128)*0.1':v='128+(val-128)*0.1',noise=alls=6:allf=t[v]"),
         {30}},
        // A jump within one shot: the people on a still set jump forward, a small part of the
        // picture, as a tile on a screen; but they moved before and after it.
        {"shot_walkers_jump.mp4", encode(walkers(0, 30, "[a]") + walkers(60, 30, "[b]") + "[a][b]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {30}},
        {"shot_walkers.mp4", encode(walkers(0, 60, "[a]") + "[a]noise=alls=6:allf=t[v]"), {}},
        // The same with a crowd that sways: the frames either side of the jump move by more,
        // so it leads them less, but it stands out in both its shifted change and its cells.
        {"shot_crowd_jump.mp4", encode(crowd(0, 30, "[a]") + crowd(60, 30, "[b]") + "[a][b]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {30}},
        {"shot_crowd.mp4", encode(crowd(0, 60, "[a]") + "[a]noise=alls=6:allf=t[v]"), {}},
        // A tile drawn solid on a still grained picture stands elsewhere: a part of a screen
        // that stays, though the noise over it changes every cell a little, as a camera's grain.
        {"shot_still_tile_jump.mp4", stillWithBox("0x707070"), {}},
        // Sparks that change all over every frame, then a nearly empty sound picture: the cut
        // changes no more than the sparks do from frame to frame, but far more than the frames after.
        {"shot_busy_to_calm.mp4",
         encode("nullsrc=s=" + kSize + ":r=25,geq=lum='255*gt(random(1)\\,0.94)':cb=128:cr=128,trim=end_frame=40,format=yuv420p,settb=1/25[a];"
                "aevalsrc='0.4*sin(2*PI*(220+90*sin(2*PI*t/2))*t)*(0.6+0.4*sin(2*PI*3*t))+0.2*sin(2*PI*660*t)':s=22050,"
                "showspectrum=s=" + kSize + ":slide=replace:mode=separate,fps=25,setpts=N/25/TB,trim=end_frame=40,setpts=PTS-STARTPTS,"
                "format=yuv420p,settb=1/25[b];[a][b]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {40}},
        // A window appears on a still screen and is drawn two frames later: the drawing is no
        // cut, though beside the cut it goes on from the still picture leads by far.
        {"shot_window_drawn.mp4",
         encode("color=c=0x304050:s=" + kSize + ":r=25,format=yuv420p,drawbox=x=60:y=30:w=200:h=120:c=0xd0d0d0:t=fill:enable='gte(n,30)',"
                "drawbox=x=70:y=40:w=120:h=8:c=0x404040:t=fill:enable='gte(n,32)',drawbox=x=70:y=60:w=150:h=8:c=0x404040:t=fill:enable='gte(n,32)',"
                "trim=end_frame=60,noise=alls=2:allf=t[v]"),
         {30}},
        // A caption that changes is a part of a picture that stays: no cut at any threshold.
        {"shot_caption.mp4", captioned(), {}, {}, 0},
    };
    for (const auto& c : clips) {
        const auto video = fixtureVideo(c.file, c.args);
        const auto signal = signalOf(video, c.ignore);
        ASSERT_GE(signal.size(), 50u) << c.file;
        ShotSettings settings;
        settings.threshold = c.threshold;
        EXPECT_EQ(decideShotCuts(signal, settings), c.cuts) << c.file << (c.ignore.empty() ? "" : " (ignoring)");
    }
}

// A stretch of a lavfi source at another rate (an ffmpeg rate such as "24" or "30000/1001").
std::string stretchAt(const std::string& rate, const std::string& source, int from, int frames, const std::string& label) {
    const char* options = source.find('=') == std::string::npos ? "=" : ":";
    return source + options + "s=" + kSize + ":r=" + rate + ",trim=start_frame=" + std::to_string(from) +
           ":end_frame=" + std::to_string(from + frames) + ",setpts=PTS-STARTPTS,format=yuv420p" + label + ";";
}

std::string fileRate(const std::string& rate) { return rate == "24" ? "24" : "2997"; }

// A shot of a few frames is a shot: both its cuts stay, at any minimum shot length, and
// also when the picture after it is the shot before it again. Only a flash of light that returns
// to the picture it left (a white or black frame, the same picture over-exposed) is none.
TEST(ShotDetector, ShortShotsKeepBothCutsAndFlashesOfLightNone) {
    struct Case {
        std::string file, args;
        Cuts cuts;
    };
    std::vector<Case> cases;
    for (const std::string rate : {"24", "30000/1001"}) {
        for (const int n : {1, 2, 3, 4, 6}) {
            cases.push_back({"shot_insert" + std::to_string(n) + "_" + fileRate(rate) + ".mp4",
                             encode(stretchAt(rate, "testsrc2", 0, 30, "[a]") + stretchAt(rate, "smptebars", 0, n, "[b]") +
                                    stretchAt(rate, "mandelbrot", 0, 30, "[c]") + "[a][b][c]concat=n=3:v=1:a=0,noise=alls=6:allf=t[v]"),
                             {30, 30 + n}});
        }
        // A jump within one shot into two frames of it, two of another picture, then a third:
        // the jump's neighbours hold both later cuts, whose changes hide its lead over the shot.
        cases.push_back({"shot_montage_" + fileRate(rate) + ".mp4",
                         encode(stretchAt(rate, "testsrc2", 0, 30, "[a]") + stretchAt(rate, "testsrc2", 200, 2, "[b]") +
                                stretchAt(rate, "smptebars", 0, 2, "[c]") + stretchAt(rate, "mandelbrot", 0, 30, "[d]") +
                                "[a][b][c][d]concat=n=4:v=1:a=0,noise=alls=6:allf=t[v]"),
                         {30, 32, 34}});
        // Two frames of another picture within one shot, which goes on after them.
        cases.push_back({"shot_insert_within_" + fileRate(rate) + ".mp4",
                         encode(stretchAt(rate, "testsrc2", 0, 30, "[a]") + stretchAt(rate, "mandelbrot", 0, 2, "[b]") +
                                stretchAt(rate, "testsrc2", 32, 30, "[c]") + "[a][b][c]concat=n=3:v=1:a=0,noise=alls=6:allf=t[v]"),
                         {30, 32}});
    }
    const struct {
        const char* name;
        const char* filter;
    } lights[] = {
        {"white", "drawbox=c=white:t=fill"},
        {"black", "drawbox=c=black:t=fill"},
        {"over", "lutyuv=y='min(255\\,val*1.8+30)'"},
    };
    for (const auto& l : lights) {
        for (const int n : {1, 2, 3}) {
            cases.push_back({std::string("shot_light_") + l.name + std::to_string(n) + ".mp4",
                             encode(stretch("testsrc2", 0, 60, "[a]") + "[a]" + l.filter + ":enable='between(n,30," +
                                    std::to_string(29 + n) + ")',noise=alls=6:allf=t[v]"),
                             {}});
        }
    }
    // White and black frames over a moving shot (a camera swaying over a busy picture), which
    // moves on while the flash lasts: the return is not the frame before it, but no further from it
    // than the shot moves over as many frames.
    const std::string swaying = "mandelbrot=s=400x225:r=25,crop=320:180:'40+30*sin(n/5)':'22+20*cos(n/4)',trim=end_frame=60,format=yuv420p[a];";
    for (const auto& [light, n] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{1, 3}}) {
        cases.push_back({std::string("shot_light_swaying_") + lights[light].name + std::to_string(n) + ".mp4",
                         encode(swaying + "[a]" + lights[light].filter + ":enable='between(n,30," + std::to_string(29 + n) +
                                ")',noise=alls=6:allf=t[v]"),
                         {}});
    }
    for (const auto& c : cases) {
        const auto signal = signalOf(fixtureVideo(c.file, c.args));
        ASSERT_GE(signal.size(), 55u) << c.file;
        EXPECT_EQ(decideShotCuts(signal, ShotSettings{}), c.cuts) << c.file;
        // A shot shorter than the user's minimum is a shot all the same.
        for (const int minShot : {1, 3, 4, 6, 8}) {
            EXPECT_EQ(decideShotCuts(signal, ShotSettings{.threshold = ShotSettings{}.threshold, .minShotFrames = minShot, .ignore = {}}), c.cuts)
                << c.file << ", shortest shot " << minShot;
        }
    }
}

// A frame that blends the shots either side of it (a cut through a field blend or a dissolve of
// one frame) is no shot of its own: one cut, on either side of it.
TEST(ShotDetector, AFrameBlendingTwoShotsIsOneCut) {
    for (const std::string rate : {"24", "30000/1001"}) {
        const std::string file = "shot_blend_" + fileRate(rate) + ".mp4";
        const auto signal = signalOf(fixtureVideo(
            file, encode(stretchAt(rate, "testsrc2", 0, 30, "[a]") + stretchAt(rate, "testsrc2", 30, 1, "[x]") +
                         stretchAt(rate, "mandelbrot", 0, 1, "[y]") + "[x][y]blend=all_mode=average[b];" +
                         stretchAt(rate, "mandelbrot", 1, 30, "[c]") + "[a][b][c]concat=n=3:v=1:a=0,noise=alls=6:allf=t[v]")));
        ASSERT_EQ(signal.size(), 61u) << file;
        const Cuts cuts = decideShotCuts(signal, ShotSettings{});
        ASSERT_EQ(cuts.size(), 1u) << file;
        EXPECT_TRUE(cuts[0] == 30 || cuts[0] == 31) << file << ": " << cuts[0];
    }
}

// Dissolves and fades are found as ranges of their own kind, each covering at least half of the
// frames that blend, and never as cuts; cuts, flashes and camera moves are none.
TEST(ShotDetector, FindsDissolvesAndFadesAsRanges) {
    using Kind = TransitionKind;
    struct Made {
        std::int64_t first, last;
        Kind kind;
    };
    struct Case {
        const char* file;
        std::string args;
        std::vector<Made> made;
    };
    const std::vector<Case> cases = {
        {"shot_dissolve12.mp4",
         encode(stretch("testsrc2", 0, 50, "[a]") + stretch("mandelbrot", 0, 50, "[b]") +
                "[a][b]xfade=transition=dissolve:duration=0.48:offset=1.2,noise=alls=6:allf=t[v]"),
         {{30, 41, Kind::Dissolve}}},
        {"shot_dissolve20.mp4",
         encode(stretch("smptehdbars", 0, 50, "[a]") + stretch("testsrc2", 0, 50, "[b]") +
                "[a][b]xfade=transition=dissolve:duration=0.8:offset=1.2,noise=alls=6:allf=t[v]"),
         {{30, 49, Kind::Dissolve}}},
        // Out to black in 8 frames, a cut, in from black in 10.
        {"shot_fade_out_in.mp4",
         encode(stretch("testsrc2", 0, 40, "[a]") + stretch("mandelbrot", 0, 40, "[b]") +
                "[a]fade=t=out:s=32:n=8[a2];[b]fade=t=in:s=0:n=10[b2];[a2][b2]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {{32, 39, Kind::FadeOut}, {41, 50, Kind::FadeIn}}},
        {"shot_fadeblack.mp4",
         encode(stretch("testsrc2", 0, 50, "[a]") + stretch("smptehdbars", 0, 50, "[b]") +
                "[a][b]xfade=transition=fadeblack:duration=0.8:offset=1.2,noise=alls=6:allf=t[v]"),
         // xfade's fade through black is black by frame 34 and fades in from there.
         {{30, 34, Kind::FadeOut}, {35, 49, Kind::FadeIn}}},
        {"shot_fadeblack12.mp4",
         encode(stretch("testsrc2", 0, 50, "[a]") + stretch("mandelbrot", 0, 50, "[b]") +
                "[a][b]xfade=transition=fadeblack:duration=0.48:offset=1.2,noise=alls=6:allf=t[v]"),
         {{30, 33, Kind::FadeOut}, {34, 42, Kind::FadeIn}}},
        {"shot_fadeblack8.mp4",
         encode(stretch("testsrc2", 0, 50, "[a]") + stretch("mandelbrot", 0, 50, "[b]") +
                "[a][b]xfade=transition=fadeblack:duration=0.32:offset=1.2,noise=alls=6:allf=t[v]"),
         {{30, 32, Kind::FadeOut}, {33, 38, Kind::FadeIn}}},
        // Slow fades out of pictures that change all over on every frame, as much as the fade
        // does: a cellular automaton, and a picture whose colours turn.
        {"shot_life_fade_out.mp4",
         encode(stretch("life=seed=7:mold=10:ratio=0.1:death_color=#C83232:life_color=#00ff00", 10, 60, "[a]") +
                stretch("testsrc2", 0, 30, "[b]") + "[a]fade=t=out:s=20:n=30[a2];[a2][b]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {{20, 49, Kind::FadeOut}}},
        // A dissolve of 30 frames out of the automaton: its colours move all along, its changes
        // are no larger than the automaton's own.
        {"shot_life_dissolve.mp4",
         encode(stretch("life=seed=7:mold=10:ratio=0.1:death_color=#C83232:life_color=#00ff00", 10, 70, "[a]") +
                stretch("testsrc2", 0, 70, "[b]") + "[a][b]xfade=transition=fade:duration=1.2:offset=1.6,noise=alls=6:allf=t[v]"),
         {{40, 70, Kind::Dissolve}}},
        {"shot_hue_fade_out.mp4",
         encode(stretch("mandelbrot", 0, 60, "[a]") + stretch("testsrc2", 0, 30, "[b]") +
                "[a]hue=h=n*12,fade=t=out:s=24:n=30[a2];[a2][b]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {{24, 53, Kind::FadeOut}}},
        // A logo flying in from afar onto black, its size growing by a quarter a frame: its
        // contrast comes with its area, most of it in the last frames, unlike a fade's light.
        {"shot_logo_flies_in.mp4",
         encode("color=c=black:s=" + kSize + ":r=25,trim=end_frame=60,format=yuv420p[bg];smptebars=s=" + kSize +
                ":r=25,trim=end_frame=60,format=yuv420p,scale=w='max(2\\,trunc(40*pow(0.8\\,max(0\\,35-n))))*2':"
                "h='max(2\\,trunc(22*pow(0.8\\,max(0\\,35-n))))*2':eval=frame[fg];"
                "[bg][fg]overlay=x='(W-w)/2':y='(H-h)/2':eval=frame:enable='gte(n\\,20)',noise=alls=6:allf=t[v]"),
         {}},
        // Colours that turn while the contrast swells and falls again, as a logo glows in a
        // game's intro: no blend of two pictures has more contrast than they have.
        {"shot_glow.mp4",
         encode("smptehdbars=s=" + kSize + ":r=25,trim=end_frame=60,format=yuv420p,hue=h='20*min(16\\,max(0\\,n-24))',"
                "eq=contrast='1+0.8*sin(PI*min(1\\,max(0\\,(n-24)/16)))':eval=frame,noise=alls=6:allf=t[v]"),
         {}},
        // A pan of 28 frames across bars of many colours: its colours move all along, but a shift
        // of the frame before explains the change.
        {"shot_long_pan.mp4",
         encode("smptehdbars=s=1280x180:r=25,trim=end_frame=60,format=yuv420p,crop=320:180:x='24*min(28\\,max(0\\,n-20))':y=0,"
                "noise=alls=6:allf=t[v]"),
         {}},
        {"shot_jump.mp4",
         encode(stretch("testsrc2", 0, 40, "[a]") + stretch("testsrc2", 200, 40, "[b]") +
                "[a][b]concat=n=2:v=1:a=0,noise=alls=6:allf=t[v]"),
         {}},
        {"shot_flash3.mp4",
         encode(stretch("testsrc2", 0, 60, "[a]") + "[a]drawbox=c=white:t=fill:enable='between(n,30,32)',noise=alls=6:allf=t[v]"), {}},
        {"shot_jolt.mp4",
         encode("testsrc2=s=400x180:r=25,format=yuv420p,crop=320:180:x='if(lt(n\\,30)\\,0\\,40)':y=0,trim=end_frame=60,"
                "noise=alls=6:allf=t[v]"),
         {}},
        {"shot_pan.mp4", encode("testsrc2=s=960x180:r=25,format=yuv420p,crop=320:180:x='n*9':y=0,trim=end_frame=60,noise=alls=6:allf=t[v]"),
         {}},
    };
    for (const auto& c : cases) {
        const auto signal = signalOf(fixtureVideo(c.file, c.args));
        ASSERT_GE(signal.size(), 50u) << c.file;
        const ShotDecision d = decideShots(signal, ShotSettings{});
        ASSERT_EQ(d.transitions.size(), c.made.size()) << c.file;
        for (std::size_t k = 0; k < c.made.size(); ++k) {
            const Transition& t = d.transitions[k];
            const Made& m = c.made[k];
            EXPECT_EQ(t.kind, m.kind) << c.file << " " << k;
            const std::int64_t overlap = std::min(t.last, m.last) - std::max(t.first, m.first) + 1;
            EXPECT_GE(2 * overlap, m.last - m.first + 1) << c.file << " " << k << ": " << t.first << "-" << t.last;
            EXPECT_GE(2 * overlap, t.frames()) << c.file << " " << k << ": " << t.first << "-" << t.last;
            for (const std::int64_t cut : d.cuts) EXPECT_FALSE(cut > t.first && cut <= t.last) << c.file << " " << cut;
        }
    }
}

// The running timecode and the caption's change show in the cells that changed, the caption's
// frame the most, unless their strip is left out; the noise of the rest never reaches them.
TEST(ShotDetector, IgnoredRegionLeavesOutACaption) {
    const auto video = fixtureVideo("shot_caption.mp4", captioned());
    const auto plain = signalOf(video), ignoring = signalOf(video, {0, 70, 100, 30});
    ASSERT_EQ(plain.size(), 60u);
    ASSERT_EQ(ignoring.size(), 60u);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i != 30) {
            EXPECT_LT(plain[i].changedCells, plain[30].changedCells) << i;
        }
        EXPECT_EQ(ignoring[i].changedCells, 0) << i;
    }
    EXPECT_GT(plain[30].shiftedChange, 2 * ignoring[30].shiftedChange);
}

// Each picture layout reaches the scorer through its own reader; all must see the same cuts.
TEST(ShotDetector, SameCutsInEveryPictureLayout) {
    const std::string graph = stretch("testsrc2", 0, 30, "[a]") + stretch("mandelbrot", 0, 30, "[b]") +
                              stretch("testsrc2", 300, 30, "[c]") + "[a][b][c]concat=n=3:v=1:a=0[v]";
    const std::string input = "-filter_complex \"" + graph + "\" -map \"[v]\" ";
    const struct { const char* file; const char* codec; } layouts[] = {
        {"shot_layout420.mp4", "-c:v libx264 -crf 18 -pix_fmt yuv420p"},
        {"shot_layout_rgb.mov", "-c:v png -pix_fmt rgb24"},
        {"shot_layout_gray.mkv", "-c:v ffv1 -pix_fmt gray"},
        {"shot_layout_nv12.mkv", "-c:v rawvideo -pix_fmt nv12"},
        {"shot_layout10.mkv", "-c:v ffv1 -pix_fmt yuv422p10le"},
    };
    for (const auto& l : layouts) {
        const auto signal = signalOf(fixtureVideo(l.file, input + l.codec));
        ASSERT_EQ(signal.size(), 90u) << l.file;
        EXPECT_EQ(decideShotCuts(signal, ShotSettings{}), (Cuts{30, 60})) << l.file;
    }
}

TEST(ShotDetector, OtherThresholdsFromTheKeptSignalMatchAFreshPass) {
    const auto video = fixtureVideo(
        "shot_rederive.mp4",
        encode(stretch("testsrc2", 0, 30, "[a]") + stretch("mandelbrot", 0, 25, "[b]") + stretch("life", 0, 30, "[c]") +
               stretch("testsrc2", 120, 20, "[d]") + stretch("testsrc2", 400, 30, "[e]") +
               "[a][b][c][d][e]concat=n=5:v=1:a=0,noise=alls=10:allf=t[v]"));
    const auto kept = signalOf(video);
    const auto strengths = shotCutStrengths(kept);
    for (int threshold : {0, 3, 8, 12, 20, 40, 200}) {
        ShotSettings settings;
        settings.threshold = threshold;
        const Cuts fromKept = decideShotCuts(kept, settings);
        EXPECT_EQ(fromKept, decideShotCuts(signalOf(video), settings)) << threshold;
        // The review panel's line: raising the threshold drops exactly the cuts at or under it.
        ShotSettings lowest = settings;
        lowest.threshold = 0;
        Cuts expected;
        for (const std::int64_t c : decideShotCuts(kept, lowest)) {
            if (strengths[static_cast<std::size_t>(c)] > threshold) expected.push_back(c);
        }
        EXPECT_EQ(fromKept, expected) << threshold;
    }
    EXPECT_EQ(decideShotCuts(kept, ShotSettings{}), (Cuts{30, 55, 85, 105}));
}

// The rules of the decision on signals written out by hand: changes in hundredths of a level,
// histogram changes and shares of cells in ten-thousandths. The changes to three and four frames
// back are the skip change, the shifted change the plain one, unless given; no cell stands out
// from the rest, and all the content changed, unless given; the changed cells changed by 30
// levels, nothing was found moved, a third of the picture's cells hold an edge, and its contrast
// is a lit scene's 30 levels.
ShotSignal at(std::uint16_t change, std::uint16_t skip, std::uint16_t histogram, int shifted = -1, std::uint16_t cells = 0,
              std::uint16_t content = 10000) {
    return {change, skip, skip, skip, static_cast<std::uint16_t>(shifted < 0 ? change : shifted), histogram, cells, content, 3000,
            10000, 3333, 0, 3000};
}

TEST(ShotDecision, Rules) {
    auto steady = [](std::size_t n, ShotSignal s = at(200, 300, 100)) { return std::vector<ShotSignal>(n, s); };
    struct Case {
        const char* what;
        std::vector<ShotSignal> signal;
        ShotSettings settings;
        Cuts cuts;
    };
    auto threshold = [](int t, int minShot = 6) { return ShotSettings{.threshold = t, .minShotFrames = minShot, .ignore = {}}; };
    std::vector<Case> cases;
    {
        auto s = steady(20);
        s[0] = {};
        s[10] = at(5000, 5000, 5000);
        s[11] = at(200, 5000, 100);
        cases.push_back({"a clear cut", s, {}, {10}});
        // A frame counts when its strength is above the threshold, not at it.
        const int strength = static_cast<int>(shotCutStrengths(s)[10]);
        cases.push_back({"a threshold just under its strength", s, threshold(strength), {10}});
        cases.push_back({"a threshold over it", s, threshold(strength + 1), {}});
    }
    {
        auto s = steady(20);
        s[0] = at(9000, 9000, 5000);
        s[1] = at(9000, 9000, 5000);
        cases.push_back({"the first frame never, the second may", s, {}, {1}});
    }
    {
        auto s = steady(20);
        s[10] = at(5000, 5000, 5000);
        s[11] = at(5000, 300, 5000);  // frames 9 and 11 alike: frame 10 was a flash
        cases.push_back({"a flash", s, {}, {}});
        // Frame 10 blends the pictures either side: frame 11 lies as far from frame 9 as both
        // its changes together.
        s[11] = at(5000, 10000, 5000);
        cases.push_back({"two cuts a frame apart through a blended frame keep the first of equals", s, {}, {10}});
        cases.push_back({"or both, with no minimum length", s, threshold(12, 1), {10, 11}});
        // Frame 10 another picture: frame 11 lies no farther from frame 9 than from frame 10.
        s[11] = at(5000, 5000, 5000);
        cases.push_back({"a frame of a picture of its own between two cuts", s, {}, {10, 11}});
        cases.push_back({"at any minimum length", s, threshold(12, 6), {10, 11}});
        // Frame 10 is another picture (half the order of brightness reversed), and frame 11 the
        // first again: a shot of one frame, not a flash.
        s[11] = at(5000, 300, 5000);
        s[10].reordered = s[11].reordered = 4500;
        cases.push_back({"a frame of another picture that returns", s, threshold(12, 1), {10, 11}});
        s[10].edgeCells = 40;  // unless it is of one colour: a white or black frame
        cases.push_back({"a frame of one colour that returns", s, threshold(12, 1), {}});
        s[10].edgeCells = 3333;
        s[10].reordered = 0;  // frame 10 the same picture brighter, frame 11 another
        cases.push_back({"the same picture brighter, then another", s, threshold(12, 1), {10, 11}});
    }
    {
        // Frames 10 to 12 flash; frame 13 is like frame 9 again.
        auto s = steady(24);
        s[10] = at(5000, 5000, 5000);
        s[11] = at(300, 5000, 300);
        s[12] = at(300, 600, 300);
        s[13] = at(5000, 5000, 5000);
        s[13].fourBackChange = 300;
        cases.push_back({"a flash of three frames", s, {}, {}});
        cases.push_back({"even with no minimum length", s, threshold(12, 1), {}});
        // Four frames are too long for a flash: a cut, and a cut back.
        s[13] = at(300, 600, 300);
        s[14] = at(5000, 5000, 5000);
        cases.push_back({"four frames are shots", s, threshold(12, 1), {10, 14}});
    }
    {
        // Frames 11 and 12 change about as much as the cuts either side of them: no shot of
        // their own, but a stretch where the picture changes all the time.
        auto s = steady(30);
        s[10] = at(5000, 5000, 3000);
        s[11] = s[12] = at(3000, 3000, 300);
        s[13] = at(6000, 6000, 3000);
        s[19] = at(4000, 4000, 3000);
        cases.push_back({"the stronger of cuts closer than a shot", s, threshold(12, 6), {13, 19}});
        cases.push_back({"a shorter minimum keeps them", s, threshold(12, 3), {10, 13, 19}});
        cases.push_back({"as does the default", s, {}, {10, 13, 19}});
        // With frames 11 and 12 as still as the rest, frames 10 to 12 are a shot of three
        // frames: a shot shorter than the minimum keeps both its cuts.
        s[10] = at(3000, 3000, 3000);
        s[11] = s[12] = at(200, 300, 100);
        cases.push_back({"a shot of its own shorter than the minimum", s, threshold(12, 6), {10, 13, 19}});
        cases.push_back({"at any minimum", s, threshold(12, 12), {10, 13, 19}});
    }
    {
        // Shots of 2 and 3 frames in a row, the cut between them the weakest: decided strongest
        // first, the first cut is kept once the weakest one parts the frames after it.
        auto s = steady(30);
        s[10] = at(5000, 5000, 3000);
        s[12] = at(4000, 4000, 4000);
        s[15] = at(6000, 6000, 3000);
        cases.push_back({"a montage of shots shorter than the minimum", s, threshold(12, 6), {10, 12, 15}});
    }
    {
        // Cards on a drifting background 6 frames apart: the cards change by little more than
        // the drift, but the frames between them change no cell.
        auto s = steady(30, at(150, 200, 100));
        s[10] = s[16] = at(250, 250, 100, -1, 300, 6000);
        cases.push_back({"cards closer than the minimum", s, threshold(12, 8), {10, 16}});
        // Frame 13 changes as many cells, by too little for a card: the first of equals stays.
        s[13].changedCells = 300;
        s[13].changedLevel = 1000;
        cases.push_back({"unless a frame between changes as many cells", s, threshold(12, 8), {10}});
    }
    {
        // A fast fade to white: the picture is nearly white two frames after it began to fade.
        auto s = steady(20);
        s[9] = at(1500, 1500, 6000);
        s[10] = at(2900, 5200, 7800);
        s[10].edgeCells = 8;
        s[11] = at(400, 3200, 1000);
        s[11].edgeCells = 400;
        cases.push_back({"a fade reaching a picture of one colour", s, {}, {}});
        s[9] = at(200, 300, 100);
        s[10].skipChange = 2900;
        cases.push_back({"a cut to one", s, {}, {10}});
        s[9] = at(1500, 1500, 6000);
        s[10].skipChange = 5200;
        s[10].edgeCells = 3333;
        cases.push_back({"as fast a change to a picture with edges", s, {}, {10}});
    }
    {
        std::vector<ShotSignal> s(40);
        for (std::size_t i = 10; i < 25; ++i) s[i] = at(1500, 3000, 2000);  // a dissolve: steady change
        cases.push_back({"a slow transition", s, {}, {}});
    }
    {
        // Moving pictures: 8 levels a frame.
        auto s = steady(20, at(800, 1200, 300));
        s[10] = at(3000, 3000, 3000);
        cases.push_back({"a cut among moving pictures", s, {}, {10}});
        s[10] = at(3000, 3000, 300);
        cases.push_back({"as much change in the same colours leads too little", s, {}, {}});
        s[10] = at(4000, 4000, 300);
        cases.push_back({"a cut to a picture of the same colours, on its spatial change", s, {}, {10}});
        s[10] = at(4000, 4000, 300, 800);
        cases.push_back({"a jolt of the camera: nothing left once shifted", s, {}, {}});
    }
    {
        // A still picture, then a card of text replacing another: 1.5 levels.
        auto s = steady(20, at(5, 8, 5));
        s[10] = at(150, 150, 100);
        cases.push_back({"a small change in a still picture", s, {}, {10}});
        auto moving = steady(20, at(100, 150, 50));
        moving[10] = at(150, 150, 100);
        cases.push_back({"the same change among pictures changing by a level", moving, {}, {}});
    }
    {
        // A still screen on which a tile changes: as large and sudden a change as a cut, but of a
        // tenth of what the picture holds.
        auto s = steady(20, at(5, 8, 5));
        s[10] = at(5000, 5000, 5000, -1, 400, 1000);
        cases.push_back({"a part of a screen that stays", s, threshold(0), {}});
        s[10].changedContent = 2600;
        cases.push_back({"a quarter of the content, a cut", s, {}, {10}});
        // A tile dragged on a screen that stays: its picture is still there, elsewhere.
        s[10].moved = 1200;
        cases.push_back({"a change found again moved", s, threshold(0), {}});
        s[10].moved = 4000;
        cases.push_back({"a change mostly not found again", s, {}, {10}});
    }
    {
        // A busy picture changing by 10 levels a frame, a cut to a calm one changing by 1.6: the cut
        // leads the busy side too little, the calm one by six times, and its colours moved ten
        // times as much as theirs.
        auto s = steady(20, at(1000, 1000, 200));
        for (std::size_t i = 11; i < 20; ++i) s[i] = at(160, 200, 40);
        s[10] = at(950, 1000, 1500);
        cases.push_back({"a cut from a busy picture to a calm one", s, {}, {10}});
        s[10].histogramChange = 500;
        cases.push_back({"as much change with colours that moved as the busy ones'", s, {}, {}});
    }
    {
        // People walking on a still set change a percent of the cells a frame, by a little; when
        // they jump, five times as many by five times as much, a fifth of the picture's content.
        ShotSignal walking = at(150, 200, 80, -1, 120, 500);
        walking.changedLevel = 1400;
        auto s = steady(20, walking);
        s[10] = at(600, 650, 190, 300, 630, 2200);
        s[10].changedLevel = 6900;
        s[10].moved = 3500;
        cases.push_back({"a jump within one shot of a living scene", s, {}, {10}});
        // A screen that stands still but for the part that changes, or where only a pointer moves.
        for (std::size_t i : {8u, 9u, 11u, 12u}) s[i].changedCells = 20;
        cases.push_back({"the same change on a screen that stays", s, threshold(0), {}});
        for (std::size_t i : {8u, 9u, 11u, 12u}) s[i].changedCells = 120;
        s[10].changedCells = 300;
        s[10].changedLevel = 1400;
        cases.push_back({"people who only walk faster for a frame", s, threshold(0), {}});
    }
    {
        // Cards of text on a drifting background: the picture changes by 1.5 levels a frame,
        // a new card by 2.5 levels over 3 percent of the cells.
        auto s = steady(20, at(150, 200, 100));
        s[10] = at(250, 250, 100, -1, 300, 6000);
        cases.push_back({"a card replacing another", s, {}, {10}});
        s[10].changedContent = 3500;
        cases.push_back({"as many cells, but too little of the content", s, {}, {}});
        s[10].changedContent = 6000;
        s[9].changedCells = 300;  // film flicker changes the cells frame after frame
        cases.push_back({"a neighbour that changed as many cells", s, {}, {}});
        s[9].changedCells = 30;
        cases.push_back({"a neighbour that changed a tenth of them", s, {}, {10}});
        // A slow fade of a glowing logo: its steps cross the line of a changed cell only just.
        s[10].changedLevel = 1000;
        cases.push_back({"cells that changed only just", s, {}, {}});
    }
    cases.push_back({"no frames", {}, {}, {}});
    cases.push_back({"one frame", {ShotSignal{}}, {}, {}});
    for (const auto& c : cases) EXPECT_EQ(decideShotCuts(c.signal, c.settings), c.cuts) << c.what;
}

// Every frame that would have cut but for a rule is kept with the rule that took it, and the
// strength it would have had; a frame under the threshold either way is not.
TEST(ShotDecision, SuppressionsKeepTheirRule) {
    auto steady = [](std::size_t n, ShotSignal s = at(200, 300, 100)) { return std::vector<ShotSignal>(n, s); };
    using Frames = std::vector<std::pair<std::int64_t, ShotRule>>;
    struct Case {
        const char* what;
        std::vector<ShotSignal> signal;
        int threshold;
        Cuts cuts;
        Frames suppressed;
        int minShot = ShotSettings{}.minShotFrames;
    };
    std::vector<Case> cases;
    {
        auto s = steady(20);
        s[10] = at(5000, 5000, 5000);
        s[11] = at(200, 5000, 100);
        cases.push_back({"a clear cut", s, 12, {10}, {}});
        s[11] = at(5000, 300, 5000);
        cases.push_back({"a flash and its return", s, 12, {}, {{10, ShotRule::Flash}, {11, ShotRule::Flash}}});
    }
    {
        auto s = steady(30);
        s[10] = at(5000, 5000, 3000);
        s[11] = s[12] = at(3000, 3000, 300);
        s[13] = at(6000, 6000, 3000);
        s[19] = at(4000, 4000, 3000);
        cases.push_back({"a cut closer than a shot to a stronger one", s, 12, {13, 19}, {{10, ShotRule::MinimumShot}}, 6});
    }
    {
        auto s = steady(20, at(5, 8, 5));
        s[10] = at(5000, 5000, 5000, -1, 400, 1000);
        cases.push_back({"a part of a screen that stays", s, 12, {}, {{10, ShotRule::PartOfScreen}}});
        cases.push_back({"not above the threshold even without the rule", s, 1000, {}, {}});
        s[10].changedContent = 6000;
        s[10].moved = 1200;
        cases.push_back({"a change found again moved", s, 12, {}, {{10, ShotRule::MovedOnScreen}}});
    }
    {
        auto s = steady(20);
        s[9] = at(1500, 1500, 6000);
        s[10] = at(2900, 5200, 7800);
        s[10].edgeCells = 8;
        s[11] = at(400, 3200, 1000);
        cases.push_back({"a fade reaching a picture of one colour", s, 12, {}, {{10, ShotRule::Fade}}});
    }
    for (const auto& c : cases) {
        ShotSettings settings;
        settings.threshold = c.threshold;
        settings.minShotFrames = c.minShot;
        const ShotDecision d = decideShots(c.signal, settings);
        EXPECT_EQ(d.cuts, c.cuts) << c.what;
        Frames got;
        for (const ShotSuppression& p : d.suppressed) {
            got.emplace_back(p.frame, p.rule);
            EXPECT_GT(p.strength, c.threshold) << c.what << " " << p.frame;
        }
        EXPECT_EQ(got, c.suppressed) << c.what;
        // The flash and minimum-shot rules act on the strength the review plots; the others lower it.
        const auto strengths = shotCutStrengths(c.signal);
        for (const ShotSuppression& p : d.suppressed) {
            const double plotted = strengths[static_cast<std::size_t>(p.frame)];
            if (p.rule == ShotRule::Flash || p.rule == ShotRule::MinimumShot) {
                EXPECT_EQ(p.strength, plotted) << c.what;
            } else {
                EXPECT_LE(plotted, c.threshold) << c.what;
            }
        }
    }
}

}  // namespace
}  // namespace kestrin
