#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "export/export_input.h"

namespace kestrin::test {

// A cut list written as a person reads it: every point is a label, the scan and the cuts on
// the video's own clock. The expected timecodes of every export are these very texts.
struct CutListCase {
    std::string title;
    std::size_t rateRow;
    std::string sessionStart;
    std::string videoStart;
    std::string scanStart;
    std::string scanEnd;
    std::vector<std::string> cuts;
};

inline void PrintTo(const CutListCase& c, std::ostream* os) { *os << c.title; }

// At 25, 23.976 and 29.97 DF with the scan at the video start and after it; cuts on the frame
// after the scan start, on one-frame shots and on both sides of drop-frame minute boundaries.
const std::vector<CutListCase>& cutListCases();

inline const std::filesystem::path kCaseVideo = "/media/Reel 7/Final cut v2.mov";

// The input a run of the case hands over: frames from the labels, the session reaching the
// video start after the frames between their labels, and each marker on the tick nearest
// its exact position.
ExportInput inputOf(const CutListCase& c);

// Video frame of a label on the video's clock.
std::int64_t frameOf(const CutListCase& c, const std::string& label);

}  // namespace kestrin::test
