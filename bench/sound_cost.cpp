// What listening for the 2-pop costs a scan: the processor time to decode the first minutes of a
// video's sound and mix it to mono, with nothing listening and with the 2-pop's search, and the
// search alone over the sound heard whole; the median of a few runs each.
// Usage: sound_cost VIDEO
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "scan/two_pop.h"
#include "scan/video_probe.h"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Deaf : public kestrin::SoundListener {
public:
    void startsAt(double) override {}
    void hear(const float*, std::size_t) override {}
};

bool report(const char* what, const std::function<bool()>& run) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const double from = cpuSeconds();
        if (!run()) return false;
        times.push_back(cpuSeconds() - from);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: %.3f s of processor time (median of %zu)\n", what, times[times.size() / 2], times.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_cost VIDEO\n");
        return 2;
    }
    const auto probe = kestrin::probeVideo(argv[1]);
    if (!probe) {
        std::fprintf(stderr, "%s\n", probe.error().detail.c_str());
        return 1;
    }
    const kestrin::FrameRateFraction rate = kestrin::videoTimingOf(*probe).rate;
    const auto whole = kestrin::readSoundStart(argv[1], kestrin::kTwoPopSearchSeconds);
    if (!whole) {
        std::fprintf(stderr, "%s\n", whole.error().detail.c_str());
        return 1;
    }
    std::printf("%.1f s of sound at %d Hz\n", static_cast<double>(whole->samples.size()) / whole->sampleRate,
                whole->sampleRate);
    const bool ran =
        report("decoded and mixed to mono", [&] {
            Deaf deaf;
            return static_cast<bool>(kestrin::hearSoundStart(argv[1], kestrin::kTwoPopSearchSeconds, deaf));
        }) &&
        report("decoded, mixed and searched for the 2-pop", [&] {
            kestrin::TwoPopSearch search(rate, kestrin::kTwoPopSampleRate);
            return static_cast<bool>(kestrin::hearSoundStart(argv[1], kestrin::kTwoPopSearchSeconds, search));
        }) &&
        report("the 2-pop's search alone", [&] {
            (void)kestrin::findTwoPop(*whole, rate);
            return true;
        });
    return ran ? 0 : 1;
}
