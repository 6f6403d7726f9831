#include "scan/two_pop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "scan/ffmpeg_module.h"
#include "scan/media_file.h"

namespace kestrin {
namespace {

constexpr double kToneHz = 1000.0;
constexpr int kSampleRate = 48000;
// Four cycles of the tone per window, a window every half millisecond: the tone's edges are
// found to a fraction of a frame, and a window holds a whole number of its cycles.
constexpr double kWindowSeconds = 0.004;
constexpr double kHopSeconds = 0.0005;
// Clear of what sounds around it: the beep's tone this far above the tone's usual level there,
// and the tone most of the window's sound (a click or a burst of noise is not a beep).
constexpr double kAboveSurroundings = 8.0;
constexpr double kPurity = 0.7;
constexpr double kSurroundSeconds = 1.0;

struct Window {
    double tone = 0.0;    // the amplitude of the 1 kHz part
    double purity = 0.0;  // that amplitude against what a pure tone of the window's power has
};

std::vector<Window> toneWindows(const std::vector<float>& samples, int rate, int length, int hop) {
    std::vector<Window> windows;
    const double w = 2.0 * std::numbers::pi * kToneHz / rate;
    const double coefficient = 2.0 * std::cos(w);
    for (std::size_t start = 0; start + static_cast<std::size_t>(length) <= samples.size();
         start += static_cast<std::size_t>(hop)) {
        double s1 = 0.0, s2 = 0.0, power = 0.0;
        for (int i = 0; i < length; ++i) {
            const double x = samples[start + static_cast<std::size_t>(i)];
            const double s = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s;
            power += x * x;
        }
        const double magnitude = std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
        const double amplitude = 2.0 * magnitude / length;
        const double pure = std::sqrt(2.0 * power / length);
        windows.push_back({amplitude, pure > 0.0 ? amplitude / pure : 0.0});
    }
    return windows;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

}  // namespace

std::optional<TwoPop> findTwoPop(const DecodedAudio& audio, FrameRateFraction rate) {
    if (!rate.valid() || audio.sampleRate <= 0) return std::nullopt;
    const int length = static_cast<int>(std::lround(kWindowSeconds * audio.sampleRate));
    const int hop = std::max(1, static_cast<int>(std::lround(kHopSeconds * audio.sampleRate)));
    const std::vector<Window> windows = toneWindows(audio.samples, audio.sampleRate, length, hop);
    const double frameSeconds = 1.0 / rate.value();
    const double hopSeconds = static_cast<double>(hop) / audio.sampleRate;
    const auto surround = static_cast<std::size_t>(kSurroundSeconds / hopSeconds);

    std::optional<TwoPop> best;
    double bestTone = 0.0;
    std::size_t i = 0;
    while (i < windows.size()) {
        // A peak: the loudest tone of its neighbourhood of a frame and a half.
        std::size_t peak = i;
        const std::size_t reach = std::min(windows.size(), i + static_cast<std::size_t>(1.5 * frameSeconds / hopSeconds));
        for (std::size_t k = i; k < reach; ++k) {
            if (windows[k].tone > windows[peak].tone) peak = k;
        }
        if (peak != i) {
            i = peak;
            continue;
        }
        const double tone = windows[peak].tone;
        // The beep: the windows around the peak above half of it.
        std::size_t first = peak, last = peak;
        while (first > 0 && windows[first - 1].tone > tone / 2) --first;
        while (last + 1 < windows.size() && windows[last + 1].tone > tone / 2) ++last;
        const double seconds = static_cast<double>(last - first + 1) * hopSeconds;
        std::vector<double> around;
        const std::size_t from = first > surround ? first - surround : 0;
        const std::size_t to = std::min(windows.size(), last + 1 + surround);
        for (std::size_t k = from; k < to; ++k) {
            if (k < first || k > last) around.push_back(windows[k].tone);
        }
        const bool clear = tone > kAboveSurroundings * median(around) && tone > 1e-3;
        const bool oneFrame = seconds > 0.5 * frameSeconds && seconds < 1.6 * frameSeconds;
        if (clear && oneFrame && windows[peak].purity > kPurity && tone > bestTone) {
            // Window k covers samples from k x hop; the beep's edges lie where the window is half on it,
            // half a window after the start of the first window above half and before the end of the last.
            const double start = (static_cast<double>(first) * hop + length / 2.0) / audio.sampleRate;
            const double end = (static_cast<double>(last) * hop + length / 2.0) / audio.sampleRate;
            const double middle = audio.start + (start + end) / 2.0;
            bestTone = tone;
            best = TwoPop{static_cast<std::int64_t>(std::floor(middle * rate.value())), audio.start + start};
        }
        i = last + 1;
    }
    return best;
}

Result<DecodedAudio> readSoundStart(const std::filesystem::path& file, double seconds) {
    auto module = ffmpegModule();
    if (!module) return module.error();
    auto opened = MediaFile::open(file);
    if (!opened) return opened.error();
    return (*module)->decodeAudio({opened->descriptor(), opened->path()}, seconds, kSampleRate);
}

}  // namespace kestrin
