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
// Four cycles of the tone per window, a window every half millisecond: the tone's edges are
// found to a fraction of a frame, and a window holds a whole number of its cycles.
constexpr double kWindowSeconds = 0.004;
constexpr double kHopSeconds = 0.0005;
// Clear of what sounds around it: the beep's tone this far above the usual level of all the
// sound there (a leader is silent or nearly so around its pop; a note in music is not), and the
// tone most of the window's sound (a click or a burst of noise is not a beep).
constexpr double kAboveSurroundings = 8.0;
constexpr double kPurity = 0.7;
constexpr double kSurroundSeconds = 1.0;

struct Window {
    double tone = 0.0;    // the amplitude of the 1 kHz part
    double purity = 0.0;  // that amplitude against what a pure tone of the window's power has
    double level = 0.0;   // the amplitude of a pure tone of the window's power
};

// Each window's Goertzel filter on its own, a few windows side by side: the filters do not
// wait on each other, and every one adds up the same samples in the same order as alone.
std::vector<Window> toneWindows(const std::vector<float>& samples, int rate, int length, int hop) {
    constexpr std::size_t kSideBySide = 8;
    std::vector<Window> windows;
    if (samples.size() < static_cast<std::size_t>(length)) return windows;
    const std::size_t count = (samples.size() - static_cast<std::size_t>(length)) / static_cast<std::size_t>(hop) + 1;
    windows.resize(count);
    const double w = 2.0 * std::numbers::pi * kToneHz / rate;
    const double coefficient = 2.0 * std::cos(w);
    for (std::size_t first = 0; first < count; first += kSideBySide) {
        const std::size_t n = std::min(kSideBySide, count - first);
        double s1[kSideBySide] = {}, s2[kSideBySide] = {}, power[kSideBySide] = {};
        const float* at[kSideBySide];
        for (std::size_t j = 0; j < kSideBySide; ++j) {
            at[j] = samples.data() + (first + std::min(j, n - 1)) * static_cast<std::size_t>(hop);
        }
        for (int i = 0; i < length; ++i) {
            for (std::size_t j = 0; j < kSideBySide; ++j) {
                const double x = at[j][i];
                const double s = x + coefficient * s1[j] - s2[j];
                s2[j] = s1[j];
                s1[j] = s;
                power[j] += x * x;
            }
        }
        for (std::size_t j = 0; j < n; ++j) {
            const double magnitude = std::sqrt(std::max(0.0, s1[j] * s1[j] + s2[j] * s2[j] - coefficient * s1[j] * s2[j]));
            const double amplitude = 2.0 * magnitude / length;
            const double pure = std::sqrt(2.0 * power[j] / length);
            windows[first + j] = {amplitude, pure > 0.0 ? amplitude / pure : 0.0, pure};
        }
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
        const bool oneFrame = seconds > 0.5 * frameSeconds && seconds < 1.6 * frameSeconds;
        // The surroundings' median, the costly part, only for a peak that could be the beep.
        const auto clear = [&] {
            std::vector<double> around;
            const std::size_t from = first > surround ? first - surround : 0;
            const std::size_t to = std::min(windows.size(), last + 1 + surround);
            for (std::size_t k = from; k < to; ++k) {
                if (k < first || k > last) around.push_back(windows[k].level);
            }
            return tone > kAboveSurroundings * median(around);
        };
        if (tone > 1e-3 && oneFrame && windows[peak].purity > kPurity && tone > bestTone && clear()) {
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
    return (*module)->decodeAudio({opened->descriptor(), opened->path()}, seconds, kTwoPopSampleRate);
}

}  // namespace kestrin
