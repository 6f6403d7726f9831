#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "report/error.h"
#include "scan/decoded_audio.h"
#include "scan/frame_grid.h"

namespace kestrin {

// The sync beep of a leader: a steady 1 kHz tone about one frame long, standing clear of what
// sounds around it.
struct TwoPop {
    std::int64_t frame = 0;  // the video frame it sounds on, from the video's first frame
    double time = 0.0;       // seconds from the video's first frame to its start
    bool operator==(const TwoPop&) const = default;
};

// How far into the sound a 2-pop is looked for.
inline constexpr double kTwoPopSearchSeconds = 180.0;
// The rate the sound is listened to at.
inline constexpr int kTwoPopSampleRate = 48000;

// Listens for the 2-pop as the sound is heard: the tone's filters and the search for its peaks
// move on with the samples, and only the few seconds around the place being judged are kept.
class TwoPopSearch : public SoundListener {
public:
    TwoPopSearch(FrameRateFraction rate, int sampleRate);
    void startsAt(double seconds) override { start_ = seconds; }
    void hear(const float* samples, std::size_t count) override;
    // Once the sound is over: the strongest beep that is one, on the frame of the rate its middle
    // falls in; nothing when the sound had none.
    std::optional<TwoPop> found();

    // The tone in a short stretch of the sound.
    struct Window {
        double tone = 0.0;    // the amplitude of the 1 kHz part
        double purity = 0.0;  // that amplitude against what a pure tone of the window's power has
        double level = 0.0;   // the amplitude of a pure tone of the window's power
    };

private:
    enum class Step { Seek, Extend, Surround, Done };
    void measureWindows();
    void search(bool ended);
    const Window& window(std::size_t k) const { return windows_[k - windowBase_]; }
    std::size_t heardWindows() const { return windowBase_ + windows_.size(); }
    void forgetBefore(std::size_t k);

    FrameRateFraction rate_;
    int sampleRate_ = 0;
    bool valid_ = false;
    int length_ = 0, hop_ = 0;
    double frameSeconds_ = 0.0, hopSeconds_ = 0.0;
    std::size_t reach_ = 0, surround_ = 0, keep_ = 0;
    double start_ = 0.0;

    std::vector<float> samples_;  // from sample sampleBase_ on
    std::size_t sampleBase_ = 0;
    std::deque<Window> windows_;  // from window windowBase_ on
    std::size_t windowBase_ = 0;

    // Where the search stands: the place `at_`, and for a peak there its tone, its purity and the
    // beep's windows `first_` to `last_`.
    Step step_ = Step::Seek;
    std::size_t at_ = 0, first_ = 0, last_ = 0;
    double tone_ = 0.0, purity_ = 0.0;
    double bestTone_ = 0.0;
    std::optional<TwoPop> best_;
};

// The 2-pop in sound heard whole.
std::optional<TwoPop> findTwoPop(const DecodedAudio& audio, FrameRateFraction rate);

// The first `seconds` of the file's sound, mixed to one channel at the 2-pop's rate, through the
// FFmpeg module, to `listener` as it is decoded.
Status hearSoundStart(const std::filesystem::path& file, double seconds, SoundListener& listener);
// The same, kept whole.
Result<DecodedAudio> readSoundStart(const std::filesystem::path& file, double seconds);

}  // namespace kestrin
