#pragma once

#include <vector>

namespace kestrin {

// The start of a video's sound, mixed to one channel of floats at a rate the reader chose.
struct DecodedAudio {
    std::vector<float> samples;
    int sampleRate = 0;
    // Seconds from the video's first frame to the first sample (negative when the sound starts
    // before the picture).
    double start = 0.0;
};

}  // namespace kestrin
