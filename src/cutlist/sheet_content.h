#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/error.h"
#include "scan/thumbnail.h"

namespace kestrin {

// A hit inside a cue, as the sheet lists it.
struct SheetHit {
    std::string at;  // session timecode
    std::string name;
};

// One entry of a printed list: a cue of a spotting list, or a shot of a cut sheet. Every text is
// as printed; the layout only places them.
struct SheetEntry {
    std::string number;  // "1M1", or a shot's number
    std::string in;      // session timecode
    std::string out;     // session timecode, as an out point: the first frame after
    std::string length;  // m:ss:ff
    std::string title;
    std::string notes;
    std::vector<SheetHit> hits;
    std::shared_ptr<const Picture> picture;  // the in point's frame; none where it would not decode
};

// A line of the title block.
struct SheetFact {
    std::string label;
    std::string value;
};

// What a spotting list or a cut sheet shows, page layout aside.
struct SheetContent {
    std::string heading;                // "Spotting List", "Cut Sheet"
    std::vector<SheetFact> facts;       // video, session start, rate, date
    std::string numberHeading = "Cue";  // the first column's heading
    std::vector<SheetEntry> entries;
};

// Lays the content out on pages and gives the document's bytes (a PDF). The core holds none:
// a front that can draw hands one over.
using SheetWriter = std::function<Result<std::string>(const SheetContent&)>;

}  // namespace kestrin
