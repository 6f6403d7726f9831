// What the review costs the person dragging its threshold: the cuts derived again from an hour of
// 25 fps signal, and the signal strip painted whole for a three-hour film (270,000 frames).
// Prints one line each with the median of many repeats, as the bench table takes them.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "cutlist/cut_list.h"
#include "window/signal_strip.h"

namespace {

using Clock = std::chrono::steady_clock;

// A signal like a film's: grain most of the time, a cut every few seconds.
kestrin::ScanResult film(std::int64_t frames) {
    kestrin::ScanResult result;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grain(-2, 2);
    std::array<std::uint8_t, 3> level{90, 90, 90};
    for (std::int64_t i = 0; i < frames; ++i) {
        if (i % 97 == 0) level = {static_cast<std::uint8_t>(rng() % 200 + 20), static_cast<std::uint8_t>(rng() % 200 + 20),
                                  static_cast<std::uint8_t>(rng() % 200 + 20)};
        std::array<std::uint8_t, 3> a{};
        for (int c = 0; c < 3; ++c) a[c] = static_cast<std::uint8_t>(std::clamp(level[c] + grain(rng), 0, 255));
        result.signal.averages.push_back(a);
        result.signal.times.push_back(i * 512);
    }
    result.examined = frames;
    return result;
}

template <typename F>
double medianMs(int repeats, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        f(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kestrin::VideoTiming timing;
    timing.timeScale = 12800;
    timing.codecFrameFactor = 512;

    kestrin::CutList hour(kestrin::ScanMode::CompareFrames, film(90'000), 10, timing, 0);
    std::size_t cuts = 0;
    const double derive = medianMs(41, [&](int i) {
        hour.setThreshold(5 + i % 20);
        cuts += hour.entries().size();
    });
    std::printf("review: cuts derived again from an hour of 25 fps signal (90,000 frames): %.2f ms\n", derive);

    kestrin::CutList film3h(kestrin::ScanMode::CompareFrames, film(270'000), 10, timing, 0);
    kestrin::SignalStrip strip;
    strip.resize(1200, 140);
    strip.setCutList(&film3h, true);
    QImage canvas(strip.size(), QImage::Format_RGB32);
    const double paint = medianMs(41, [&](int) { strip.render(&canvas); });
    std::printf("review: signal strip painted at full zoom-out over 270,000 frames (1200 px): %.2f ms\n", paint);
    return cuts > 0 ? 0 : 1;
}
