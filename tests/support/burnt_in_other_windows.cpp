/*
 * Builds a second fixed list of timecode windows, with other fonts, sizes, backgrounds, colours
 * and places than the main matrix. As there, each property follows from the case's index alone, so
 * a case stays the same from run to run. The cases come from the shared makeCase and are rendered
 * by the shared video().
 */
#include "support/burnt_in_other_windows.h"

#include <cstdio>

namespace kestrin::test::burnt_matrix {
namespace {

const Font kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans"},
    {"/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf", "Liberation Mono"},
    {"/usr/share/fonts/truetype/freefont/FreeMono.ttf", "FreeMono"},
    {"/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf", "Noto Sans Mono"},
    {"/usr/share/fonts/truetype/freefont/FreeSerif.ttf", "FreeSerif"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", "DejaVu Sans Mono Bold"},
};
const int kSizes[] = {22, 34, 40, 16};

const Rate kRates[] = {{"30000/1001", 2, 30}, {"25", 3, 25}, {"24000/1001", 5, 24}, {"30", 0, 30}, {"24", 4, 24}};

struct Picture {
    const char* name;
    const char* source;  // %s: the rate
    bool still;
    // Chooses between outlined and bare text in look(), while `still` is passed on to the case.
    bool busy;
};
const Picture kPictures[] = {
    {"grey gradient", "gradients=s=640x360:r=%s:c0=0x8a8a80:c1=0x606878:speed=0.02:seed=9,format=yuv420p,noise=alls=12:allf=t",
     true, false},
    {"zooming mandelbrot", "mandelbrot=s=640x360:r=%s:start_scale=1.5:end_scale=0.1", false, true},
    {"smpte bars with noise", "smptehdbars=s=640x360:r=%s,format=yuv420p,noise=alls=20:allf=t", true, false},
    {"cellular automaton", "cellauto=s=640x360:r=%s:rule=30:random_seed=4:scroll=1,format=yuv420p,gblur=sigma=0.8", false, true},
    {"scrolling test pattern", "testsrc=s=640x360:r=%s,scroll=h=0.004", false, true},
};

const char* look(int i, bool busy) {
    static const char* boxes[] = {"fontcolor=white:box=1:boxcolor=black@0.5:boxborderw=3",
                                  "fontcolor=black:box=1:boxcolor=white@0.6:boxborderw=6",
                                  "fontcolor=0xf0e060:box=1:boxcolor=0x303030@0.8:boxborderw=8",
                                  "fontcolor=white:box=1:boxcolor=0x102060@0.65:boxborderw=4"};
    static const char* plain[] = {"fontcolor=white:borderw=1:bordercolor=black", "fontcolor=0xffff80:shadowcolor=black:shadowx=1:shadowy=1"};
    static const char* still[] = {"fontcolor=white", "fontcolor=black", "fontcolor=0x40ff40"};
    // Two cases in three get a box. Fonts go by i % 6, so the third and sixth, FreeMono and DejaVu
    // Sans Mono Bold, are the ones drawn without.
    if (i % 3 != 2) return boxes[(i / 3) % 4];
    return busy ? plain[(i / 3) % 2] : still[(i / 3) % 3];
}

Timecode startAt(int i, int fps) {
    switch (i % 5) {
        case 0: return {0, 0, 0, 0};
        case 1: return {2, 13, 27, 5};
        case 2: return {9, 59, 59, fps - 6};   // across the hour
        // Four frames later comes 05:10:00, a tenth minute, where drop-frame counting skips no
        // labels.
        case 3: return {5, 9, 59, fps - 4};    // across a minute
        default: return {23, 0, 14, fps - 1};
    }
}

// Each font meets each picture twice in 60 cases, at i and i + 30, in two different sizes.
constexpr int kCases = 60;

}  // namespace

const std::vector<Case>& otherCases() {
    static const std::vector<Case> all = [] {
        std::vector<Case> out;
        for (int i = 0; i < kCases; ++i) {
            const Font& font = kFonts[i % 6];
            const int size = kSizes[(i / 6) % 4];
            const Picture& picture = kPictures[(i / 2) % 5];
            const Rate& rate = kRates[(i / 4) % 5];
            const Timecode start = startAt(i / 7, rate.fps);
            // Case 29, for example, is DejaVu Sans Mono Bold at 22 pixels over the scrolling test
            // pattern at 24000/1001, from 23:00:14:23, with a shadow and no box. Its right edge is
            // at 600 - 65 = 535 and its top at 250 + 7 = 257.
            Case c = makeCase("burnt_other", i, rate, start, picture.source, font, size, look(i, picture.busy), picture.still);
            // Places the matrix does not use: off the corners and the centre lines.
            switch (i % 4) {
                // The remainders scatter the labels within bounds: here x stays in 60 to 149 and y
                // in 40 to 99.
                case 0: c.anchor = Anchor::Left, c.x = 60 + (i * 7) % 90, c.y = 40 + (i * 11) % 60; break;
                case 1: c.anchor = Anchor::Right, c.x = 600 - (i * 5) % 80, c.y = 250 + (i * 3) % 40; break;
                case 2: c.anchor = Anchor::Centre, c.x = 220 + (i * 13) % 200, c.y = 110 + (i * 7) % 50; break;
                // Keeps the label just above the bottom edge whatever its size: y is 332 at size
                // 16 and 296 at size 40.
                default: c.anchor = Anchor::Left, c.x = 8, c.y = 360 - size * 3 / 2 - 4; break;
            }
            char what[300];
            std::snprintf(what, sizeof what, "%s %dpx, %s, at (%d, %d), over %s at %s from %s", font.name, size,
                          c.look.c_str(), c.x, c.y, picture.name, rate.ffmpeg, Timecode::tcToString(start).text.c_str());
            c.what = what;
            out.push_back(c);
        }
        return out;
    }();
    return all;
}

}  // namespace kestrin::test::burnt_matrix
