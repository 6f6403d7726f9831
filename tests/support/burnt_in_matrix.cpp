/*
 * Builds a fixed list of timecode windows and renders them with FFmpeg. cases() derives each
 * property of a case from its index with its own divisor and remainder, so the properties change
 * at different paces. makeCase fills in what does not depend on the label's place, and cases()
 * adds the place and a description. Nothing is rendered until video() turns a case into a drawtext
 * command.
 */
#include "support/burnt_in_matrix.h"

#include <cstdio>
#include <utility>

#include "support/video_fixtures.h"

namespace kestrin::test::burnt_matrix {
namespace {

constexpr int kWidth = 640, kHeight = 360;

// fonts-dejavu-core, fonts-liberation, fonts-freefont-ttf, fonts-noto-mono.
const Font kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "DejaVu Sans Mono"},
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", "Liberation Sans"},
    {"/usr/share/fonts/truetype/freefont/FreeSerif.ttf", "FreeSerif"},
    {"/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf", "Noto Sans Mono"},
};
const int kSizes[] = {18, 28, 44};

// The last number is how many labels a second holds, so 24000/1001 counts to 24. startAt uses it
// to begin a few frames before a rollover.
const Rate kRates[] = {{"24000/1001", 5, 24}, {"24", 4, 24}, {"25", 3, 25}, {"30000/1001", 2, 30}, {"30", 0, 30}};

enum class Light { Bright, Dark, Busy };
struct Picture {
    const char* name;
    const char* source;  // %s: the rate
    Light light;
    bool still;
};
const Picture kPictures[] = {
    {"bright gradient", "gradients=s=640x360:r=%s:c0=0xf4f0e4:c1=0xb8c8e8:speed=0.01:seed=3,format=yuv420p,noise=alls=8:allf=t",
     Light::Bright, true},
    {"dark gradient", "gradients=s=640x360:r=%s:c0=0x141418:c1=0x3a2a1a:speed=0.01:seed=5,format=yuv420p,noise=alls=8:allf=t",
     Light::Dark, true},
    {"test pattern", "testsrc2=s=640x360:r=%s", Light::Busy, false},
    {"mandelbrot", "mandelbrot=s=640x360:r=%s", Light::Busy, false},
    // Cells of four pixels that live and die on every frame, blurred a little as a camera would.
    {"life", "life=s=160x90:r=%s:mold=10:ratio=0.3:seed=11:life_color=#c8b070:death_color=#203040:mold_color=#406080,"
             "scale=640x360:flags=neighbor,format=yuv420p,gblur=sigma=1",
     Light::Busy, false},
};

const char* boxLook(int i) {
    static const char* looks[] = {"fontcolor=white:box=1:boxcolor=black@0.7:boxborderw=5",
                                  "fontcolor=black:box=1:boxcolor=white@0.85:boxborderw=4",
                                  "fontcolor=yellow:box=1:boxcolor=0x202020:boxborderw=6"};
    return looks[i % 3];
}

const char* plainLook(Light light, int i) {
    switch (light) {
        case Light::Bright: return i % 2 ? "fontcolor=black" : "fontcolor=0x602010";
        case Light::Dark: return i % 2 ? "fontcolor=white" : "fontcolor=yellow";
        case Light::Busy:
        // No single colour stands out all over a busy picture, so the text gets an outline or a
        // shadow.
        default: return i % 2 ? "fontcolor=white:borderw=2:bordercolor=black" : "fontcolor=white:shadowcolor=black:shadowx=2:shadowy=2";
    }
}

// The rollovers fall inside the 50 frames: at 25 fps the second start is 00:59:59:15, and the hour
// turns ten frames later. Case 69 takes the last start at 30000/1001, where the skipped labels
// come up.
Timecode startAt(int i, int fps) {
    switch (i % 4) {
        case 0: return {1, 0, 0, 0};
        case 1: return {0, 59, 59, fps - 10};  // across the hour
        case 2: return {10, 0, 0, 0};
        default: return {1, 0, 59, fps - 8};  // across a minute: drop-frame skips two labels
    }
}

// 4 fonts x 3 sizes x box or none x 5 pictures make 120, and each combination comes up exactly
// once: i mod 24 settles the first three, i mod 5 the picture. A smaller count would leave some
// out.
constexpr int kCases = 120;

}  // namespace

Case makeCase(const char* stem, int n, const Rate& rate, Timecode start, const char* source, const Font& font, int size,
              std::string look, bool still) {
    // The anchor, x and y have no value until the caller sets them, and video() reads all three.
    Case c;
    char name[64];
    std::snprintf(name, sizeof name, "%s_%03d.mp4", stem, n);
    c.file = name;
    c.rate = rate.ffmpeg;
    c.row = rate.row;
    c.start = start;
    char picture[300];
    // The source is itself the format string: it needs exactly one %s, and a literal percent sign
    // in it must be doubled.
    std::snprintf(picture, sizeof picture, source, rate.ffmpeg);
    c.picture = picture;
    c.font = font.file;
    c.size = size;
    c.look = std::move(look);
    c.still = still;
    return c;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = [] {
        std::vector<Case> out;
        for (int i = 0; i < kCases; ++i) {
            const Font& font = kFonts[i % 4];
            const int size = kSizes[(i / 4) % 3];
            const bool box = (i / 12) % 2 == 1;
            const Picture& picture = kPictures[i % 5];
            const Rate& rate = kRates[(i / 5) % 5];
            const int position = (i / 7) % 5;
            const Timecode start = startAt(i / 3, rate.fps);
            Case c = makeCase("burnt_matrix", i, rate, start, picture.source, font, size,
                              box ? boxLook(i / 24) : plainLook(picture.light, i / 24), picture.still);
            // Leaves room for one and a half times the font size plus 10 pixels: y is 323 at size
            // 18 and 284 at size 44.
            const int bottom = kHeight - size * 3 / 2 - 10;
            switch (position) {
                case 0: c.anchor = Anchor::Left, c.x = 16, c.y = 16; break;
                case 1: c.anchor = Anchor::Centre, c.x = kWidth / 2, c.y = bottom; break;
                case 2: c.anchor = Anchor::Right, c.x = kWidth - 16, c.y = 16; break;
                case 3: c.anchor = Anchor::Centre, c.x = kWidth / 2, c.y = (kHeight - size) / 2; break;
                default: c.anchor = Anchor::Left, c.x = 24, c.y = bottom; break;
            }
            static const char* places[] = {"top left", "bottom centre", "top right", "centre", "bottom left"};
            char what[300];
            std::snprintf(what, sizeof what, "%s %dpx %s, %s, %s, over %s at %s from %s", font.name, size,
                          box ? "on a box" : "without a box", c.look.c_str(), places[position], picture.name,
                          rate.ffmpeg, Timecode::tcToString(start).text.c_str());
            c.what = what;
            out.push_back(c);
        }
        return out;
    }();
    return all;
}

std::vector<Case> slice() {
    // Every font, size, box, picture, rate and position at least once.
    std::vector<Case> out;
    // These indices rest on the arithmetic in cases() and the order of the tables; after a change
    // there, work the coverage out again. Some are the only one with a value: 13 has Liberation
    // Sans, 28 the middle size and the bottom left, 71 the dark gradient, 84 the top right, 92 the
    // rate 30000/1001.
    for (const int i : {0, 13, 28, 39, 47, 58, 71, 84, 92, 110}) out.push_back(cases()[static_cast<std::size_t>(i)]);
    return out;
}

std::filesystem::path video(const Case& c) {
    char label[16];
    // A colon separates drawtext's options, so those in the label are escaped. The semicolon
    // before the frames makes drawtext count drop-frame. With two-digit fields the longest label
    // is 14 characters, which fits with its terminator.
    std::snprintf(label, sizeof label, "%02d\\:%02d\\:%02d%s%02d", c.start.hour(), c.start.minute(), c.start.second(),
                  c.row == 2 ? ";" : "\\:", c.start.frame());
    std::string x;
    switch (c.anchor) {
        case Anchor::Left: x = std::to_string(c.x); break;
        // drawtext knows the width of the text as tw only while drawing, so the subtraction is
        // left to its expression.
        case Anchor::Right: x = std::to_string(c.x) + "-tw"; break;
        case Anchor::Centre: x = std::to_string(c.x) + "-tw/2"; break;
    }
    const std::string draw = "drawtext=fontfile=" + c.font + ":timecode='" + label + "':rate=" + c.rate +
                             ":fontsize=" + std::to_string(c.size) + ":" + c.look + ":x=" + x +
                             ":y=" + std::to_string(c.y);
    return fixtureVideo(c.file, "-f lavfi -i \"" + c.picture + "\" -vf \"" + draw + "\" -frames:v 50 -c:v libx264 "
                                "-pix_fmt yuv420p -threads 1");
}

}  // namespace kestrin::test::burnt_matrix
