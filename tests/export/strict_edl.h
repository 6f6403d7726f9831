#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/label_math.h"

namespace kestrin::test {

// One cut event of a CMX 3600 list with the clip-name comment that follows it.
struct EdlEvent {
    int number = 0;
    std::string reel;  // trailing spaces of the field removed
    std::string sourceIn, sourceOut, recordIn, recordOut;
    std::string clipName;
    std::vector<std::string> comments;  // the "* " lines after the clip name, as they are
};

struct EdlReading {
    std::string title;
    std::string frameCodeMode;  // what follows "FCM: "
    std::vector<EdlEvent> events;
    std::string error;  // empty when every line and column is as CMX 3600 lays it out
};

// Reads a list of video cut events column by column: TITLE line, FCM line, an empty line, then
// each event line (exactly 76 columns: event 1-3, reel 6-13, channel 15-18, transition 21-24,
// its length 26-28, source in 30-40, source out 42-52, record in 54-64, record out 66-76, spaces
// between) followed by "* FROM CLIP NAME: ", then any further "* " comments (locators). Lines end in CR LF, every byte is printable ASCII,
// event numbers run 001, 002, ..., and each timecode must be a label of `rate`.
EdlReading readEdlStrictly(std::string_view text, LabelRate rate);

}  // namespace kestrin::test
