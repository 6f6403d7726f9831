#include "scan/two_pop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
// A beep lasts more than half a frame and less than 1.6 frames.
constexpr double kShortestBeep = 0.5;
constexpr double kLongestBeep = 1.6;

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

}  // namespace

TwoPopSearch::TwoPopSearch(FrameRateFraction rate, int sampleRate)
    : rate_(rate), sampleRate_(sampleRate), valid_(rate.valid() && sampleRate > 0) {
    if (!valid_) return;
    length_ = static_cast<int>(std::lround(kWindowSeconds * sampleRate));
    hop_ = std::max(1, static_cast<int>(std::lround(kHopSeconds * sampleRate)));
    frameSeconds_ = 1.0 / rate.value();
    hopSeconds_ = static_cast<double>(hop_) / sampleRate;
    surround_ = static_cast<std::size_t>(kSurroundSeconds / hopSeconds_);
    // A peak is the loudest tone of its neighbourhood of a frame and a half.
    reach_ = static_cast<std::size_t>(1.5 * frameSeconds_ / hopSeconds_);
    // Behind the place being judged: the longest beep and its surroundings.
    keep_ = surround_ + static_cast<std::size_t>(kLongestBeep * frameSeconds_ / hopSeconds_) + 4;
}

void TwoPopSearch::hear(const float* samples, std::size_t count) {
    if (!valid_ || step_ == Step::Done) return;
    samples_.insert(samples_.end(), samples, samples + count);
    measureWindows();
    search(false);
}

std::optional<TwoPop> TwoPopSearch::found() {
    if (!valid_) return std::nullopt;
    search(true);
    return best_;
}

// Each window's Goertzel filter on its own, a few windows side by side: the filters do not
// wait on each other, and every one adds up the same samples in the same order as alone, so the
// wider loop gives the same numbers as the plain one (AVX2 has no fused multiply-add). Window
// k covers the samples from k x hop on; those before the next window to measure are let go.
namespace {

constexpr std::size_t kSideBySide = 16;

struct Filters {
    double s1[kSideBySide] = {}, s2[kSideBySide] = {}, power[kSideBySide] = {};
};

inline void runFilters(const float* const* at, int length, double coefficient, Filters& f) {
    for (int i = 0; i < length; ++i) {
        for (std::size_t j = 0; j < kSideBySide; ++j) {
            const double x = at[j][i];
            const double s = x + coefficient * f.s1[j] - f.s2[j];
            f.s2[j] = f.s1[j];
            f.s1[j] = s;
            f.power[j] += x * x;
        }
    }
}

void runFiltersPlain(const float* const* at, int length, double coefficient, Filters& f) { runFilters(at, length, coefficient, f); }

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void runFiltersWide(const float* const* at, int length, double coefficient, Filters& f) {
    runFilters(at, length, coefficient, f);
}
void runFiltersFor(const float* const* at, int length, double coefficient, Filters& f) {
    static const bool wide = __builtin_cpu_supports("avx2");
    wide ? runFiltersWide(at, length, coefficient, f) : runFiltersPlain(at, length, coefficient, f);
}
#else
void runFiltersFor(const float* const* at, int length, double coefficient, Filters& f) { runFiltersPlain(at, length, coefficient, f); }
#endif

}  // namespace

void TwoPopSearch::measureWindows() {
    const auto length = static_cast<std::size_t>(length_);
    const auto hop = static_cast<std::size_t>(hop_);
    const std::size_t heard = sampleBase_ + samples_.size();
    if (heard < length) return;
    const std::size_t count = (heard - length) / hop + 1;
    const double w = 2.0 * std::numbers::pi * kToneHz / sampleRate_;
    const double coefficient = 2.0 * std::cos(w);
    for (std::size_t first = heardWindows(); first < count; first += kSideBySide) {
        const std::size_t n = std::min(kSideBySide, count - first);
        Filters f;
        const float* at[kSideBySide];
        for (std::size_t j = 0; j < kSideBySide; ++j) {
            at[j] = samples_.data() + ((first + std::min(j, n - 1)) * hop - sampleBase_);
        }
        runFiltersFor(at, length_, coefficient, f);
        for (std::size_t j = 0; j < n; ++j) {
            const double s1 = f.s1[j], s2 = f.s2[j];
            const double magnitude = std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
            const double amplitude = 2.0 * magnitude / length_;
            const double pure = std::sqrt(2.0 * f.power[j] / length_);
            windows_.push_back({amplitude, pure > 0.0 ? amplitude / pure : 0.0, pure});
        }
    }
    const std::size_t done = std::min(count * hop - sampleBase_, samples_.size());
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(done));
    sampleBase_ += done;
}

// The search over the windows heard so far, as far as they let it go; the rest once more are
// heard, or once the sound is over (`ended`), when the windows at hand are all there are.
void TwoPopSearch::search(bool ended) {
    const auto lasts = [&](std::size_t first, std::size_t last) {
        return static_cast<double>(last - first + 1) * hopSeconds_;
    };
    for (;;) {
        const std::size_t heard = heardWindows();
        if (step_ == Step::Seek) {
            // A peak: the loudest tone of its neighbourhood.
            if (at_ >= heard || (!ended && at_ + reach_ > heard)) {
                if (ended) step_ = Step::Done;
                break;
            }
            const std::size_t reach = std::min(heard, at_ + reach_);
            std::size_t peak = at_;
            for (std::size_t k = at_; k < reach; ++k) {
                if (window(k).tone > window(peak).tone) peak = k;
            }
            if (peak != at_) {
                at_ = peak;
                continue;
            }
            tone_ = window(at_).tone;
            purity_ = window(at_).purity;
            last_ = at_;
            step_ = Step::Extend;
        } else if (step_ == Step::Extend) {
            // The beep: the windows around the peak above half of it.
            while (last_ + 1 < heard && window(last_ + 1).tone > tone_ / 2) ++last_;
            if (last_ + 1 >= heard && !ended) break;
            step_ = Step::Seek;
            if (tone_ > 1e-3 && purity_ > kPurity && tone_ > bestTone_ && lasts(at_, last_) < kLongestBeep * frameSeconds_) {
                first_ = at_;
                while (first_ > 0 && window(first_ - 1).tone > tone_ / 2 &&
                       lasts(first_, last_) < kLongestBeep * frameSeconds_) {
                    --first_;
                }
                const double seconds = lasts(first_, last_);
                if (seconds > kShortestBeep * frameSeconds_ && seconds < kLongestBeep * frameSeconds_) {
                    step_ = Step::Surround;
                    continue;
                }
            }
            at_ = last_ + 1;
        } else if (step_ == Step::Surround) {
            // Clear of its surroundings: their median, the costly part, only for a peak that
            // could be the beep.
            if (!ended && last_ + 1 + surround_ > heard) break;
            std::vector<double> around;
            const std::size_t from = first_ > surround_ ? first_ - surround_ : 0;
            const std::size_t to = std::min(heard, last_ + 1 + surround_);
            for (std::size_t k = from; k < to; ++k) {
                if (k < first_ || k > last_) around.push_back(window(k).level);
            }
            if (tone_ > kAboveSurroundings * median(around)) {
                // The beep's edges lie where a window is half on it: half a window after the start
                // of the first window above half and before the end of the last.
                const double start = (static_cast<double>(first_) * hop_ + length_ / 2.0) / sampleRate_;
                const double end = (static_cast<double>(last_) * hop_ + length_ / 2.0) / sampleRate_;
                const double middle = start_ + (start + end) / 2.0;
                bestTone_ = tone_;
                best_ = TwoPop{static_cast<std::int64_t>(std::floor(middle * rate_.value())), start_ + start};
            }
            at_ = last_ + 1;
            step_ = Step::Seek;
        } else {
            break;
        }
    }
    // What the search can still look back at: the longest beep and its surroundings behind the
    // place it stands.
    const std::size_t standing = step_ == Step::Seek ? at_ : step_ == Step::Extend ? last_ : first_;
    forgetBefore(standing > keep_ ? standing - keep_ : 0);
}

void TwoPopSearch::forgetBefore(std::size_t k) {
    while (windowBase_ < k && !windows_.empty()) {
        windows_.pop_front();
        ++windowBase_;
    }
}

std::optional<TwoPop> findTwoPop(const DecodedAudio& audio, FrameRateFraction rate) {
    TwoPopSearch search(rate, audio.sampleRate);
    search.startsAt(audio.start);
    search.hear(audio.samples.data(), audio.samples.size());
    return search.found();
}

Status hearSoundStart(const std::filesystem::path& file, double seconds, SoundListener& listener) {
    auto module = ffmpegModule();
    if (!module) return module.error();
    auto opened = MediaFile::open(file);
    if (!opened) return opened.error();
    return (*module)->hearSound({opened->descriptor(), opened->path()}, seconds, kTwoPopSampleRate, listener);
}

Result<DecodedAudio> readSoundStart(const std::filesystem::path& file, double seconds) {
    SoundCollector collector(kTwoPopSampleRate);
    const Status heard = hearSoundStart(file, seconds, collector);
    return collector.take(heard);
}

}  // namespace kestrin
